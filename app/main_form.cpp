/*
 * Builds the main window: tool buttons in five rows of four, a full-width section-view button
 * below them, a centred Close button, and Edit and Help menus. Each button made by addToolButton
 * is recorded in toolButtons_. toolButton searches that list by a normalised caption, and
 * toolCaptions lists it, both in creation order. Most buttons open their tool dialog modally
 * through a global pointer that is read at click time. The header and section-view buttons run
 * their own slots instead.
 */
#include "app/main_form.h"

#include <QApplication>
#include <QGridLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "app/about_box.h"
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
#include "tools/headers/headers_form.h"
#include "tools/image/segy_to_jpeg_form.h"
#include "tools/nav/ascii_xy_converter_form.h"
#include "tools/nav/converter_form.h"
#include "tools/nav/duplicate_form.h"
#include "tools/nav/write_nav2d_form.h"
#include "tools/signal/scale_amp_form.h"
#include "tools/signal/filter_form.h"
#include "tools/signal/resample_form.h"
#include "widgets/file_list_view.h"
#include "widgets/form_interaction.h"
#include "widgets/forms.h"
#include "widgets/help_viewer.h"

namespace {
// The launcher reaches each tool through its global reference at click time.
template <auto& Window>
QDialog* Target() {
    // Window is bound by reference to the global pointer, so each call reads the pointer as it
    // stands at that moment. A pointer that is still null while the launcher is built, and is
    // assigned later, is seen with its value at click time.
    return Window;
}
}  // namespace

TForm1::TForm1() {
    setObjectName("Form1");
    setWindowTitle("Trevmar");
    // central_ and grid_ are kept as members because addToolButton places every button through
    // them, so both must be set before its first call.
    auto* central = central_ = new QWidget(this);
    auto* grid = grid_ = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto* column = new QVBoxLayout(central);
    // The grid has no parent until it goes into this column layout, which then owns it.
    column->addLayout(grid);

    // Rows and columns as the buttons stand on screen.
    HeaderButton =
        addToolButton(0, 0, "HeaderButton", "Headers", "Display / edit headers", nullptr);
    // With a null window function addToolButton connects nothing, so the header viewer gets its
    // own slot here.
    connect(HeaderButton, &QPushButton::clicked, this, &TForm1::HeaderButtonClick);

    // The arguments are row, column, object name, caption, hint and window function. The caption
    // is what toolButton compares after CaptionKey.
    Pad3DButton = addToolButton(0,
                                1,
                                "Pad3DButton",
                                "Pad 3D",
                                "Padding missing traces in 3D segy files",
                                Target<Pad3DForm>);
    Button3 = addToolButton(0,
                            2,
                            "Button3",
                            "Headers recalc",
                            "Recalculate headers using mathematical expression",
                            Target<ModifyHeadersForm>);
    Button2 = addToolButton(0,
                            3,
                            "Button2",
                            "Scale/ Clip/ AGC",
                            "Scale and clip amplitudes in segy files",
                            Target<ScaleAmpForm>);
    ConverterButton = addToolButton(1,
                                    0,
                                    "ConverterButton",
                                    "Convert Datum",
                                    "Convert datum / projection of trace header nav",
                                    Target<ConverterForm2>);
    CutFormButton = addToolButton(1,
                                  1,
                                  "CutFormButton",
                                  "Cut segy",
                                  "Extract subset of traces from segy file",
                                  Target<CutForm>);
    DuplicateButton = addToolButton(1,
                                    2,
                                    "DuplicateButton",
                                    "Duplicate/Zero",
                                    "Interpolate duplicate or zero headers",
                                    Target<DuplicateForm>);
    Button5 = addToolButton(
        1, 3, "Button5", "Filter", "Band pass filtering and power spectrum", Target<FilterForm>);
    NavigationButton = addToolButton(2,
                                     0,
                                     "NavigationButton",
                                     "Write Nav 2D",
                                     "Write navigation to 2D segy files ",
                                     Target<FormatForm>);
    CutSegyBatchButton = addToolButton(2,
                                       1,
                                       "CutSegyBatchButton",
                                       "Cut segy (batch)",
                                       "Cut multiple segy files by trace selection or XY polygon",
                                       Target<CutForm2>);
    AsciiXYButton = addToolButton(2,
                                  2,
                                  "AsciiXYButton",
                                  "ASCII XY",
                                  "Convert datum / projection of navigation data  in ASCII files",
                                  Target<AsciiXYConverter>);
    SegyToJpegButton = addToolButton(2,
                                     3,
                                     "SegyToJpegButton",
                                     "SEGY->JPEG",
                                     "Convert SEGY files to JPEG images",
                                     Target<SegyToJpegForm>);
    Button1 = addToolButton(3,
                            0,
                            "Button1",
                            "Write Nav 3D",
                            "Write navigation to 3D segy files",
                            Target<WriteNav3DForm>);
    ConcatenateFormButton = addToolButton(3,
                                          1,
                                          "ConcatenateFormButton",
                                          "Concatenate",
                                          "Concatenate segy files",
                                          Target<ConcatenateForm>);
    Button4 = addToolButton(3,
                            2,
                            "Button4",
                            "Report",
                            "Generate ASCII file with selected header output",
                            Target<ReportDupSP>);
    BlankButton = addToolButton(
        3, 3, "BlankButton", "Null", "Zeroing samples or traces in segy files", Target<BlankForm>);
    Subset3DButton = addToolButton(
        4, 0, "Subset3DButton", "Cut 3D", "Create subset of 3D segy file", Target<Subset3DForm>);
    Button6 = addToolButton(4,
                            1,
                            "Button6",
                            "Concatenate 2",
                            "Concatenate multiple segy files",
                            Target<ConcatenateForm2>);
    StandardizeButton = addToolButton(
        4, 2, "StandardizeButton", "Resample", "Resample segy files", Target<ResampleForm>);
    Validate = addToolButton(
        4, 3, "Validate", "Validate", "Quick validation of segy files", Target<CheckForm>);

    // Not a tool that changes files: a window of its own, any number at once, across the grid.
    SectionViewButton = addToolButton(5, 0, "SectionViewButton", "Section view",
                                      "Show the traces of a file as a seismic section", nullptr);
    // addToolButton has already put this button in cell (5, 0). Adding it again with a span of one
    // row by four columns stretches it across all four tool columns. It is still in toolButtons_,
    // so toolButton and toolCaptions include it.
    grid->addWidget(SectionViewButton, 5, 0, 1, 4);
    connect(SectionViewButton, &QPushButton::clicked, this, &TForm1::SectionViewButtonClick);

    CloseButton =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), "Close", central);
    CloseButton->setObjectName("CloseButton");
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(CloseButton);
    closeRow->addStretch();
    column->addSpacing(6);
    column->addLayout(closeRow);
    setCentralWidget(central);

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("EditMenu");
    UndoMenuItem = edit->addAction("&Undo last change...", this, &TForm1::UndoClick);
    UndoMenuItem->setObjectName("UndoMenuItem");
    // QKeySequence::Undo is the platform's standard undo key, Ctrl+Z on most desktops.
    UndoMenuItem->setShortcut(QKeySequence::Undo);
    UndoMenuItem->setStatusTip("Undo a change a tool made to a file");

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("HelpMenu");
    ContentMenuItem = help->addAction("&Content", this, &TForm1::ContentClick);
    ContentMenuItem->setObjectName("ContentMenuItem");
    AboutMenuItem = help->addAction("&About...", this, &TForm1::AboutClick);
    AboutMenuItem->setObjectName("AboutMenuItem");
    statusBar()->setObjectName("StatusBar");

    // 609 by 324 is the area for the buttons, and the heights of the menu bar and status bar are
    // added on top. With bars of 22 pixels each, the window is 609 by 368.
    resize(609, 324 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // Centres the window on the primary screen's free area by moving it by the difference of the
    // two centres. With that area starting at 0 and 1920 pixels wide, x becomes 960 − 304 = 656.
    // Without a primary screen the window stays where Qt placed it.
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QPushButton* TForm1::addToolButton(int row, int column, const char* name, const char* caption,
                                   const char* hint, QDialog* (*window)()) {
    auto* button = new QPushButton(caption, central_);
    button->setObjectName(name);
    button->setStatusTip(hint);
    button->setToolTip(hint);
    button->setMinimumHeight(36);
    // Expanding vertically lets the rows share the height of the central area, with no button
    // shorter than 36 pixels.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid_->addWidget(button, row, column);
    // Every button made here is recorded in creation order, whether or not it opens a window. That
    // order decides which button toolButton returns first and the order toolCaptions lists.
    toolButtons_.push_back(button);
    if (window) {
        connect(button, &QPushButton::clicked, this, [window] {
            // exec runs the dialog modally and returns only when the dialog closes. A null result
            // from window() makes the click do nothing.
            if (QDialog* dialog = window()) dialog->exec();
        });
    }
    return button;
}

namespace {
// Removes every '&' mnemonic marker and every space, then lowercases. So "Cut 3D", "cut3d" and
// "&Cut 3d" all give "cut3d", and "Scale/ Clip/ AGC" gives "scale/clip/agc".
QString CaptionKey(QString caption) {
    caption.remove('&').remove(' ');
    return caption.toLower();
}
}  // namespace

QPushButton* TForm1::toolButton(const QString& caption) const {
    // A linear scan in which the first button in creation order whose key equals the argument's
    // key wins.
    for (QPushButton* button : toolButtons_)
        if (CaptionKey(button->text()) == CaptionKey(caption)) return button;
    return nullptr;
}

QStringList TForm1::toolCaptions() const {
    QStringList captions;
    // Captions come out as they are shown on the buttons, not normalised.
    for (QPushButton* button : toolButtons_) captions << button->text();
    return captions;
}

// The header viewer gets an empty path here, where the command line passes the file it names.
void TForm1::HeaderButtonClick() { HeadersForm->ShowFile(std::string()); }

void TForm1::SectionViewButtonClick() {
    FileDialogOptions options;
    options.title = "Section view";
    options.filter = kHeaderViewerFilter;
    // An empty optional, which a cancelled dialog returns, opens nothing.
    if (auto path = FormInteraction(this).openFile(options)) OpenSectionView(*path);
}

void TForm1::UndoClick() { UndoForm->exec(); }

void TForm1::ContentClick() { ShowHelpTopic(this, "aboutsoftware"); }

void TForm1::AboutClick() { AboutBox->exec(); }
