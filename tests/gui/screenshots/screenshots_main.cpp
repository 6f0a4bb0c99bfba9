// Shows the main window, the header viewer on a file (each tab in turn) with the header graph
// and interpolation dialog opened from it, and the tool windows, and saves a picture of the
// whole screen for each, so a person can look at the layout under a real X server:
//
//   xvfb-run -s "-screen 0 1280x900x24" build/tests/trevmar_screenshots FILE.sgy OUTPUT_FOLDER
//       [MORE.sgy ...]   (all on one line)
// The validation window is shown with FILE and the MORE files listed, the last one chosen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <fstream>
#include <functional>

#include "app/main_form.h"
#include "app/qt_interaction.h"
#include "app/windows.h"
#include "core/interaction.h"
#include "tools/3d/pad3d_form.h"
#include "tools/3d/subset3d_form.h"
#include "tools/3d/write_nav3d_form.h"
#include "tools/edit/blank_form.h"
#include "tools/edit/concatenate_form.h"
#include "tools/edit/concatenate_many_form.h"
#include "tools/edit/cut_batch_form.h"
#include "tools/edit/cut_form.h"
#include "tools/edit/report_form.h"
#include "tools/edit/undo_form.h"
#include "tools/expr/modify_headers_form.h"
#include "tools/headers/check_form.h"
#include "tools/headers/geometry_panel.h"
#include "tools/headers/graph_form.h"
#include "tools/headers/headers_form.h"
#include "tools/headers/interpolate_header_form.h"
#include "tools/image/segy_to_jpeg_form.h"
#include "tools/nav/about_datconv_form.h"
#include "tools/nav/ascii_xy_converter_form.h"
#include "tools/nav/converter_form.h"
#include "tools/nav/duplicate_form.h"
#include "tools/nav/nav_data_form.h"
#include "tools/nav/write_nav2d_form.h"
#include "tools/signal/filter_form.h"
#include "tools/signal/frequency_power_form.h"
#include "tools/signal/histogram_form.h"
#include "tools/signal/resample_form.h"
#include "tools/signal/scale_amp_form.h"
#include "widgets/file_list_view.h"
#include "widgets/form_interaction.h"
#include "widgets/forms.h"
#include "widgets/help_viewer.h"
#include "widgets/polygon_editor.h"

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
        QMouseEvent move(QEvent::MouseMove,
                         at,
                         viewport->mapToGlobal(at),
                         Qt::NoButton,
                         Qt::NoButton,
                         Qt::ControlModifier);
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
    // The Undo window with the changes kept in the journals of the time ($TREVMAR_UNDO_DIR).
    QTimer::singleShot(0, [&] {
        Shoot(folder + "/undo.png");
        UndoForm->reject();
    });
    UndoForm->exec();
    QTimer::singleShot(0, [&] {
        HeadersForm->TraceHeaderList4->setCurrentItem(
            HeadersForm->TraceHeaderList4->topLevelItem(4));
        Shoot(folder + "/headers-trace.png");
        HeadersForm->PageControl->setCurrentIndex(1);
        Shoot(folder + "/headers-binary.png");
        HeadersForm->PageControl->setCurrentIndex(0);
        Shoot(folder + "/headers-text.png");
        HeadersForm->PageControl->setCurrentIndex(3);
        while (!HeadersForm->GeometryScanner->complete()) Settle(100);
        Shoot(folder + "/headers-geometry.png");
        HeadersForm->PageControl->setCurrentIndex(2);
        ShootGraphAndInterpolation(folder);
        HeadersForm->reject();
    });
    HeadersForm->ShowFile(segy.toStdString());

    std::vector<std::string> listed{segy.toStdString()};
    for (int i = 3; i < argc; ++i) listed.push_back(argv[i]);
    CheckForm->FileList->AddFiles(listed);
    QTimer::singleShot(0, [&] {
        CheckForm->CheckButtonClick();
        CheckForm->SegyCheckListBox->setCurrentRow(CheckForm->SegyCheckListBox->count() - 1);
        Shoot(folder + "/validate.png");
        // The pointer resting on the button that ran: its hint beside the text a run ended with
        // (set here as a repair sets it, without changing the listed files).
        QCursor::setPos(
            CheckForm->CheckButton->mapToGlobal(CheckForm->CheckButton->rect().center()));
        FormInteraction(CheckForm).setStatus("Processing done ");
        Shoot(folder + "/validate-hint.png");
        CheckForm->SegyCheckListBox->setCurrentRow(0);
        CheckForm->GeometryClick();
        while (!CheckForm->GeometryScanner->complete()) Settle(100);
        Shoot(folder + "/validate-geometry.png");
        CheckForm->reject();
    });
    CheckForm->exec();

    // Shows a tool window modally with its files listed and saves its picture.
    const auto shootTool = [&](TToolDialog* window, TSegyFileListView* list, const QString& name) {
        list->AddFiles(listed);
        QTimer::singleShot(0, [&, window, name] {
            Shoot(folder + "/" + name);
            window->reject();
        });
        window->exec();
    };
    PolygonTable polygon;
    const double corners[5][2] = {{450000, 6700000},
                                  {452500, 6700000},
                                  {452500, 6702000},
                                  {451000, 6703000},
                                  {450000, 6702000}};
    polygon.SetRowCount(5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c) polygon.rows[r][c] = PolygonCell::Of(corners[r][c]);
    CutForm2->PolygonEditor->setTable(polygon);
    CutForm2->TraceSelectField->setText("1-100,150-120");
    shootTool(CutForm2, CutForm2->FileList, "cut-batch.png");
    shootTool(ConcatenateForm2, ConcatenateForm2->FileList, "concatenate-many.png");
    shootTool(ReportDupSP, ReportDupSP->FileList, "report.png");

    // The edit tools with a file chosen and numbers of realistic width in their fields.
    QTimer::singleShot(0, [&] {
        CutForm->SegyFileInput->setText(segy);
        CutForm->SegyFileOutput->setText(folder + "/cut-output.sgy");
        CutForm->LastTrace->setValue(2147483647);
        CutForm->FirstSample->setValue(-2147483647 - 1);
        CutForm->LastSample->setValue(1500);
        Shoot(folder + "/cut.png");
        CutForm->reject();
    });
    CutForm->exec();
    QTimer::singleShot(0, [&] {
        ConcatenateForm->HeadSegyFile->setText(segy);
        ConcatenateForm->TailSegyFile->setText(segy);
        ConcatenateForm->LastTraceHead->setValue(2147483647);
        ConcatenateForm->LastTraceTail->setValue(120000);
        Shoot(folder + "/concatenate.png");
        ConcatenateForm->reject();
    });
    ConcatenateForm->exec();
    QTimer::singleShot(0, [&] {
        BlankForm->SegyFileEdit->setText(segy);
        BlankForm->LastTrace->setValue(2147483647);
        BlankForm->LastSample->setValue(1500);
        Shoot(folder + "/null.png");
        BlankForm->reject();
    });
    BlankForm->exec();

    // Both converters with each projection's fields in turn: the input side on system k, the
    // output side on the next one.
    const auto shootConverter =
        [&](TToolDialog* window, QComboBox* input, QComboBox* output, const QString& name) {
            QTimer::singleShot(0, [&, window, input, output, name] {
                for (int k = 0; k < 7; ++k) {
                    input->setCurrentIndex(k);
                    output->setCurrentIndex((k + 1) % 7);
                    Shoot(folder + "/" + name + "-" + QString::number(k) + ".png");
                }
                input->setCurrentIndex(0);
                output->setCurrentIndex(0);
                window->reject();
            });
            window->exec();
        };
    ConverterForm2->FileList->AddFiles(listed);
    shootConverter(ConverterForm2,
                   ConverterForm2->InputProjectionCombo,
                   ConverterForm2->OutputProjectionCombo,
                   "datum-converter");
    shootConverter(AsciiXYConverter,
                   AsciiXYConverter->InputProjectionCombo,
                   AsciiXYConverter->OutputProjectionCombo,
                   "ascii-converter");
    QTimer::singleShot(0, [&] {
        Shoot(folder + "/about-converter.png");
        AboutDatConvForm->reject();
    });
    AboutDatConvForm->exec();

    // The 3D windows with a file chosen and wide numbers in their fields.
    Subset3DForm->PolygonEditor->setTable(polygon);
    QTimer::singleShot(0, [&] {
        Subset3DForm->FileNameField->setText(segy);
        Subset3DForm->FileChosen();  // the words of the file, and the status bar saying so
        Subset3DForm->SetInlineRadio->click();
        Subset3DForm->FirstInlineField->setValue(-2147483647 - 1);
        Subset3DForm->LastInlineField->setValue(2147483647);
        Subset3DForm->SetXYradio->click();
        Shoot(folder + "/cut3d.png");
        Subset3DForm->reject();
    });
    Subset3DForm->exec();
    QTimer::singleShot(0, [&] {
        Pad3DForm->FileNameField->setText(segy);
        Pad3DForm->FileChosen();
        Pad3DForm->LastXlineField->setValue(2147483647);
        Pad3DForm->FlagValueField->setValue(-32768);
        Shoot(folder + "/pad3d.png");
        Pad3DForm->reject();
    });
    Pad3DForm->exec();
    QTimer::singleShot(0, [&] {
        WriteNav3DForm->FileNameField->setText(segy);
        WriteNav3DForm->FileChosen();
        WriteNav3DForm->Iline1Field->setValue(-2147483647 - 1);
        WriteNav3DForm->Easting1Field->setValue(-999999999.99);
        WriteNav3DForm->Northing3Field->setValue(6702000.25);
        Shoot(folder + "/writenav3d.png");
        WriteNav3DForm->reject();
    });
    WriteNav3DForm->exec();

    // The 2D navigation writer with a navigation file read and the files linked by the stems of
    // their names, and its data window; the duplicate interpolation with the files listed.
    const std::string navPath = (folder + "/survey.nav").toStdString();
    {
        std::ofstream nav(navPath);
        for (const std::string& path : listed) {
            const std::string stem = FileStem(path);
            for (int k = 0; k < 40; ++k) {
                char row[96];
                std::snprintf(row, sizeof row, "%-16s%8d%20s%8.1f%8.1f\r\n", stem.c_str(),
                              100 + 10 * k, "", 450000.0 + 25 * k, 670000.0 + 5 * k);
                nav << row;
            }
        }
        nav << "OTHER_LINE             1                    450000.0670000.0\r\n";
    }
    FormatForm->SetNavigationFile(navPath);
    FormatForm->ReadNavButtonClick();
    FormatForm->AddFiles(listed);
    FormatForm->SpeedButton2Click();
    FormatForm->NavListBox->setCurrentRow(0);
    QTimer::singleShot(0, [&] {
        Shoot(folder + "/writexy.png");
        QTimer::singleShot(0, [&] {
            ShootWindow(NavDataForm, folder + "/navigation-data.png");
            NavDataForm->reject();
        });
        FormatForm->NavListBoxDblClick();
        FormatForm->reject();
    });
    FormatForm->exec();
    shootTool(DuplicateForm, DuplicateForm->FileList, "duplicates.png");

    shootTool(FilterForm, FilterForm->FileList, "filter.png");
    FilterForm->FileList->SegyCheckListBox->setCurrentRow(0);
    QTimer::singleShot(0, [&] {
        FilterForm->ShowSpectrumButton->click();
        FilterForm->move(0, 0);
        SpectrumForm->move(300, 200);
        Shoot(folder + "/filter-spectrum.png");
        ShootWindow(SpectrumForm, folder + "/spectrum.png");
        FilterForm->reject();
    });
    FilterForm->exec();
    ResampleForm->SampIntCheckBox->setChecked(true);
    shootTool(ResampleForm, ResampleForm->FileList, "resample.png");

    // The scaling window and the amplitude histogram of the first file beside it.
    ScaleAmpForm->FileList->AddFiles(listed);
    ScaleAmpForm->SegyCheckListBox->setCurrentRow(0);
    QTimer::singleShot(0, [&] {
        ScaleAmpForm->move(0, 0);
        ScaleAmpForm->Histogram->click();
        HistogramForm->move(420, 120);
        HistogramForm->ClipAmpValueField->setValue(1.2);
        Shoot(folder + "/scaleclip-histogram.png");
        ShootWindow(HistogramForm, folder + "/histogram.png");
        ShootWindow(ScaleAmpForm, folder + "/scaleclip.png");
        ScaleAmpForm->reject();
    });
    ScaleAmpForm->exec();
    ModifyHeadersForm->TraceRangeCheckBox->setChecked(true);
    ModifyHeadersForm->ExprEdit->setText("(H1 + H2) / 100 + TN * SAMPINT");
    shootTool(ModifyHeadersForm, ModifyHeadersForm->FileList, "recalculate.png");
    SegyToJpegForm->DirField->setText(folder);
    shootTool(SegyToJpegForm, SegyToJpegForm->FileList, "segy2jpeg.png");
    DestroyAllWindows();
    return 0;
}
