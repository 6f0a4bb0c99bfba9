// Shows the main window and the header viewer on a file, each tab in turn, and saves a picture
// of the whole screen for each, then pictures of the header graph and the interpolation dialog
// opened from the viewer, so a person can look at the layout under a real X server:
//
//   xvfb-run -s "-screen 0 1280x900x24" build/tests/trevmar_screenshots FILE.sgy OUTPUT_FOLDER
#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QComboBox>
#include <QMouseEvent>
#include <QTreeWidget>
#include <functional>

#include "app/main_form.h"
#include "app/qt_interaction.h"
#include "app/windows.h"
#include "tools/headers/graph_form.h"
#include "tools/headers/headers_form.h"
#include "tools/headers/interpolate_header_form.h"
#include "widgets/forms.h"
#include "widgets/help_viewer.h"

namespace {
void Settle(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void Shoot(const QString& file) {
    Settle(400);
    QApplication::primaryScreen()->grabWindow(0).save(file);
}

// Without a window manager a dialog shown a second time may stay under its parent on the
// screen, so the windows shown from the viewer are pictured on their own.
void ShootWindow(QWidget* window, const QString& file) {
    Settle(400);
    window->grab().save(file);
}

// Runs `body` once the graph window has finished reading the file: the window repaints while it
// reads, so a timer can fire in the middle of a drawing.
void WhenDrawn(std::function<void()> body) {
    QTimer::singleShot(50, [body] {
        if (GraphForm->drawingInProgress())
            WhenDrawn(body);
        else
            body();
    });
}

// Graphs of the 32-bit words at bytes 181 and 41 and of the 16-bit word at byte 23, then the
// interpolation dialog on byte 23, each opened as the viewer's context menu opens them.
void ShootGraphAndInterpolation(const QString& folder) {
    QTreeWidget* four = HeadersForm->TraceHeaderList4;
    four->setCurrentItem(four->topLevelItem(45));  // byte 181
    WhenDrawn([&] {
        ShootWindow(GraphForm, folder + "/graph-181.png");
        // The Ctrl read-out over the middle of the chart.
        QWidget* viewport = GraphForm->Chart1->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(viewport, &move);
        ShootWindow(GraphForm, folder + "/graph-181-readout.png");
        GraphForm->TracesNum->setCurrentIndex(1);  // 100 traces
        ShootWindow(GraphForm, folder + "/graph-181-100.png");
        GraphForm->reject();
    });
    HeadersForm->ShowGraphClick(four);

    four->setCurrentItem(four->topLevelItem(10));  // byte 41
    WhenDrawn([&] {
        ShootWindow(GraphForm, folder + "/graph-41.png");
        GraphForm->reject();
    });
    HeadersForm->ShowGraphClick(four);

    QTreeWidget* two = HeadersForm->TraceHeaderList2;
    two->setCurrentItem(two->topLevelItem(11));  // byte 23
    WhenDrawn([&] {
        ShootWindow(GraphForm, folder + "/graph-23.png");
        GraphForm->reject();
    });
    HeadersForm->ShowGraphClick(two);

    QTimer::singleShot(0, [&] {
        ShootWindow(InterpolateHeaderForm, folder + "/interpolate-23.png");
        InterpolateHeaderForm->reject();
    });
    HeadersForm->InterpolateHeaderClick(two);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Trevmar");
    if (argc < 3) return 2;
    const QString segy = argv[1], folder = argv[2];
    InstallQtInteraction();
    SetHelpFolder((QApplication::applicationDirPath() + "/../help").toStdString());
    CreateAllWindows();
    Form1->show();
    Shoot(folder + "/main.png");
    QTimer::singleShot(0, [&] {
        HeadersForm->TraceHeaderList4->setCurrentItem(HeadersForm->TraceHeaderList4->topLevelItem(4));
        Shoot(folder + "/headers-trace.png");
        HeadersForm->PageControl->setCurrentIndex(1);
        Shoot(folder + "/headers-binary.png");
        HeadersForm->PageControl->setCurrentIndex(0);
        Shoot(folder + "/headers-text.png");
        HeadersForm->PageControl->setCurrentIndex(2);
        ShootGraphAndInterpolation(folder);
        HeadersForm->reject();
    });
    HeadersForm->ShowFile(segy.toStdString());
    DestroyAllWindows();
    return 0;
}
