// Pictures of the section view for a person to look at: the main window with its button,
// variable density, wiggles, an inline of a cube, a comparison and a filter preview, each saved
// as a PNG of the whole window.
//
//   xvfb-run -s "-screen 0 1400x900x24" build/tests/trevmar_section_shots LINE.sgy CUBE.sgy
//       OTHER.sgy OUTPUT_FOLDER   (all on one line)
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPixmap>
#include <QSlider>
#include <QThread>
#include <cstdio>

#include "app/main_form.h"
#include "app/qt_interaction.h"
#include "app/windows.h"
#include "core/interaction.h"
#include "tools/signal/trace_changes.h"
#include "tools/view/section_view_form.h"
#include "widgets/form_interaction.h"
#include "widgets/forms.h"

namespace {

// Serves the event loop until the window has drawn what it was last asked for.
void WaitForPicture(TSectionViewForm* window) {
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    } while ((window->drawing() || clock.elapsed() < 300) && clock.elapsed() < 20000);
    QApplication::processEvents();
}

void Save(TSectionViewForm* window, const QString& folder, const char* name) {
    WaitForPicture(window);
    const QString path = folder + "/" + name + ".png";
    window->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s LINE.sgy CUBE.sgy OTHER.sgy OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    InstallQtInteraction();
    CreateAllWindows();
    const QString folder = argv[4];
    // The main window with its "Section view" button.
    Form1->show();
    QApplication::processEvents();
    QThread::msleep(200);
    QApplication::processEvents();
    Form1->grab().save(folder + "/main_window.png");
    std::printf("%s\n", qPrintable(folder + "/main_window.png"));

    TSectionViewForm* line = TSectionViewForm::Open(argv[1]);
    if (!line) return 1;
    line->resize(1300, 760);
    Save(line, folder, "density");
    line->ColourMapCombo->setCurrentIndex(1);
    line->DisplayCombo->setCurrentIndex(1);
    line->FillCombo->setCurrentIndex(1);
    line->setView(Viewport{20, 60, 50, 350});
    Save(line, folder, "wiggle");
    line->DisplayCombo->setCurrentIndex(2);
    line->ColourMapCombo->setCurrentIndex(2);
    line->FillCombo->setCurrentIndex(3);
    Save(line, folder, "wiggle_over_density");

    TSectionViewForm* cube = TSectionViewForm::Open(argv[2]);
    if (!cube) return 1;
    cube->resize(1300, 760);
    WaitForPicture(cube);
    for (int i = 0; i < 200 && !cube->SectionKindCombo->toolTip().startsWith("A 3D"); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    cube->SectionKindCombo->setCurrentIndex(1);
    cube->LineSlider->setValue(5);
    Save(cube, folder, "inline");
    cube->SectionKindCombo->setCurrentIndex(3);
    cube->LineSlider->setValue(100);
    Save(cube, folder, "time_slice");

    TSectionViewForm* compare = TSectionViewForm::Open(argv[1]);
    compare->resize(1300, 760);
    compare->CompareWith(argv[3]);
    Save(compare, folder, "compare");

    FilterParameters band;
    band.fstoplo = 5;
    band.fpasslo = 8;
    band.fpasshi = 20;
    band.fstophi = 30;
    TSectionViewForm* preview = TSectionViewForm::OpenPreview(argv[1], MakeFilterChange(band));
    preview->resize(1300, 760);
    preview->DisplayCombo->setCurrentIndex(2);
    preview->setView(Viewport{30, 70, 120, 420});
    Save(preview, folder, "filter_preview");
    DestroyAllWindows();
    return 0;
}
