// Times the section view window itself, offscreen: from the call that opens it on a file to the
// first picture on its panes, and a pan by half a screen to its picture, the window's own
// painting included.
//
//   QT_QPA_PLATFORM=offscreen trevmar_section_window_bench FILE [PANS]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/qt_interaction.h"
#include "app/windows.h"
#include "tools/view/section_canvas_panel.h"
#include "tools/view/section_view_form.h"

namespace {

// Serves the event loop until the window shows a new picture; the seconds it took.
double UntilPicture(TSectionViewForm* window, QElapsedTimer& clock) {
    QEventLoop loop;
    QObject::connect(window, &TSectionViewForm::pictureShown, &loop, [&] {
        if (!window->drawing()) loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (window->drawing() || !window->lastResult()) loop.exec();
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [PANS]\n", argv[0]);
        return 2;
    }
    const int pans = argc > 2 ? std::atoi(argv[2]) : 10;
    InstallQtInteraction();
    CreateAllWindows();
    QElapsedTimer clock;
    clock.start();
    TSectionViewForm* window = TSectionViewForm::Open(argv[1]);
    if (!window) return 1;
    const double first = UntilPicture(window, clock);
    // One trace a pixel column, then pans by half a screen.
    const SectionExtent extent = window->source(0)->extent();
    const double width = window->SectionCanvas->width();
    window->setView(Viewport{extent.columns / 2.0, extent.columns / 2.0 + width, 0,
                             double(extent.rows)});
    clock.restart();
    UntilPicture(window, clock);
    std::vector<double> times;
    for (int i = 0; i < pans; ++i) {
        clock.restart();
        window->setView(PanBy(window->view(), extent, i % 4 < 2 ? 0.5 : -0.5, 0));
        times.push_back(UntilPicture(window, clock));
    }
    std::sort(times.begin(), times.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("window: first picture %.4f s; pan by half a screen median %.4f s, slowest %.4f s;"
                " peak memory %ld MB\n",
                first, times[times.size() / 2], times.back(), usage.ru_maxrss / 1024);
    delete window;
    DestroyAllWindows();
    return 0;
}
