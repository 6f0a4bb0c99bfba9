/*
 * Builds the "Concatenate segy files" window: two path rows for the head and tail files and a
 * group of four trace-number fields, first and last for each file. The trace fields come from
 * ConcatenateFields over a default ConcatenateSettings through the fields_ binding, and Settings
 * reads them back through the same binding into a fresh settings object with both paths. Browsing
 * a file fills its range with the file's whole extent, and Concatenate hands the settings to
 * ConcatenateTwo, which chooses the output itself; the window resets only when the result asks for
 * it.
 */
#include "tools/edit/concatenate_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

#include "core/interaction.h"
#include "widgets/entry_fields.h"
#include "widgets/status_progress.h"

namespace {
// File dialog filters for the head and tail browse buttons.
const char* const kHeadFilter = "*.sgy, *.segy|*sgy;*segy|all|*.*";
const char* const kTailFilter = "*.sgy, *.segy|*.sgy;*segy|all|*.*";
}  // namespace

TConcatenateForm::TConcatenateForm() {
    setObjectName("ConcatenateForm");
    setWindowTitle("Concatenate segy files");

    HeadSegyFile = PathField(this, "HeadSegyFile");
    HeadBrowseButton = HintedButton(
        this, "HeadBrowseButton", "Browse...", "Choose the file whose traces come first");
    HeadHeadersButton =
        HintedButton(this, "HeadHeadersButton", "Headers...", "Show the headers of the head file");
    TailSegyFile = PathField(this, "TailSegyFile");
    TailBrowseButton =
        HintedButton(this, "TailBrowseButton", "Browse...", "Choose the file whose traces follow");
    TailHeadersButton =
        HintedButton(this, "TailHeadersButton", "Headers...", "Show the headers of the tail file");
    connect(HeadBrowseButton, &QPushButton::clicked, this, &TConcatenateForm::HeadBrowseClick);
    connect(TailBrowseButton, &QPushButton::clicked, this, &TConcatenateForm::TailBrowseClick);
    connect(HeadHeadersButton, &QPushButton::clicked, this, &TConcatenateForm::HeadHeadersClick);
    connect(TailHeadersButton, &QPushButton::clicked, this, &TConcatenateForm::TailHeadersClick);

    auto* files = new QGridLayout;
    AddPathRow(files, 0, "Segy file (head)", HeadSegyFile, HeadBrowseButton, HeadHeadersButton);
    AddPathRow(files, 1, "Segy file (tail)", TailSegyFile, TailBrowseButton, TailHeadersButton);

    // The four trace fields use the Entry look of the binding.
    RangeGroup = new QGroupBox("Trace range", this);
    RangeGroup->setObjectName("RangeGroup");
    ConcatenateSettings defaults;
    const ToolFields fields = ConcatenateFields(defaults);
    using Look = TFieldBinding::Look;
    // Each field is found by its key in ConcatenateFields, which also gives the label text below.
    FirstTraceHead = fields_.wholeField(RangeGroup, fields, "first-trace-head", Look::Entry);
    LastTraceHead = fields_.wholeField(RangeGroup, fields, "last-trace-head", Look::Entry);
    FirstTraceTail = fields_.wholeField(RangeGroup, fields, "first-trace-tail", Look::Entry);
    LastTraceTail = fields_.wholeField(RangeGroup, fields, "last-trace-tail", Look::Entry);
    auto* range = new QGridLayout(RangeGroup);
    range->addWidget(fields_.label(RangeGroup, fields, "first-trace-head"), 0, 0);
    range->addWidget(FirstTraceHead, 0, 1);
    range->addWidget(fields_.label(RangeGroup, fields, "last-trace-head"), 0, 2);
    range->addWidget(LastTraceHead, 0, 3);
    range->addWidget(fields_.label(RangeGroup, fields, "first-trace-tail"), 1, 0);
    range->addWidget(FirstTraceTail, 1, 1);
    range->addWidget(fields_.label(RangeGroup, fields, "last-trace-tail"), 1, 2);
    range->addWidget(LastTraceTail, 1, 3);
    range->setHorizontalSpacing(10);
    // The two field columns stretch; the label columns keep their width.
    for (int column : {1, 3}) range->setColumnStretch(column, 1);

    ConcatenateButton = HintedButton(this,
                                     "ConcatenateButton",
                                     "Concatenate",
                                     "Choose the output file and write head and tail into it");
    HelpButton = makeHelpButton("concatenate");
    CloseButton = HintedButton(this, "CloseButton", "Close");
    connect(
        ConcatenateButton, &QPushButton::clicked, this, &TConcatenateForm::ConcatenateButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    // File rows above, trace range below, buttons and status bar at the bottom.
    LayOut(files, RangeGroup, {ConcatenateButton, HelpButton, CloseButton});

    // One chain through every control, from head file to tail file to the four numbers and the
    // buttons.
    setTabOrder(HeadBrowseButton, HeadHeadersButton);
    setTabOrder(HeadHeadersButton, TailBrowseButton);
    setTabOrder(TailBrowseButton, TailHeadersButton);
    setTabOrder(TailHeadersButton, FirstTraceHead);
    setTabOrder(FirstTraceHead, LastTraceHead);
    setTabOrder(LastTraceHead, FirstTraceTail);
    setTabOrder(FirstTraceTail, LastTraceTail);
    setTabOrder(LastTraceTail, ConcatenateButton);
    setTabOrder(ConcatenateButton, HelpButton);
    setTabOrder(HelpButton, CloseButton);

    // Called last, once every field it writes exists.
    Reset();
}

// Both paths are emptied and the trace numbers taken from fresh defaults.
void TConcatenateForm::Reset() {
    ClearPath(HeadSegyFile);
    ClearPath(TailSegyFile);
    ConcatenateSettings defaults;
    fields_.show(ConcatenateFields(defaults));
}

// Paths come from the two text fields; the trace numbers are read into the same settings object
// through ConcatenateFields.
ConcatenateSettings TConcatenateForm::Settings() const {
    ConcatenateSettings settings;
    settings.headPath = S(HeadSegyFile->text());
    settings.tailPath = S(TailSegyFile->text());
    fields_.read(ConcatenateFields(settings));
    return settings;
}

// On a chosen file the range becomes 1 to its trace count, e.g. 1 and 500 for a file of 500
// traces; a cancelled choice leaves the path and both numbers as they were.
void TConcatenateForm::BrowseFile(QLineEdit* field, QSpinBox* first, QSpinBox* last,
                                  const char* title, const char* filter) {
    const auto shape = BrowseInput(field, title, filter);
    if (!shape) return;
    first->setValue(1);
    last->setValue(shape->traceCount);
}

// The head file feeds the first and last head trace fields.
void TConcatenateForm::HeadBrowseClick() {
    BrowseFile(HeadSegyFile, FirstTraceHead, LastTraceHead, "Segy file (head)", kHeadFilter);
}

// The tail file feeds the tail trace fields.
void TConcatenateForm::TailBrowseClick() {
    BrowseFile(TailSegyFile, FirstTraceTail, LastTraceTail, "Segy file (tail)", kTailFilter);
}

// An empty path gives the kHeadOrTailNotSelected error instead of opening a header view.
void TConcatenateForm::ShowHeaders(QLineEdit* field) {
    // This window says which files it lacks in an error box of its own.
    if (field->text().isEmpty())
        ui().error(kHeadOrTailNotSelected);
    else
        ShowHeadersOf(field);
}

// Both header buttons share ShowHeaders and differ only in the path field given.
void TConcatenateForm::HeadHeadersClick() { ShowHeaders(HeadSegyFile); }
void TConcatenateForm::TailHeadersClick() { ShowHeaders(TailSegyFile); }

// The controls handed to the run scope are the file buttons, the range group and Concatenate
// itself.
void TConcatenateForm::ConcatenateButtonClick() {
    RunScope run(*this,
                 {HeadBrowseButton,
                  HeadHeadersButton,
                  TailBrowseButton,
                  TailHeadersButton,
                  RangeGroup,
                  ConcatenateButton});
    run.setStopMessage(std::string());  // a stopped join says how many traces the output holds
    // ConcatenateTwo asks for the output file itself, so a cancelled choice ends here without a
    // run.
    const ConcatenateResult result = ConcatenateTwo(Settings(), ui());
    StatusBar->clearProgress();
    // Progress is cleared in every case; the fields reset only when the result's resetWindow is
    // set.
    if (result.resetWindow) Reset();
}
