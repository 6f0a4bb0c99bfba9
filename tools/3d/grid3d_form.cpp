/*
 * Builds the shared parts of the 3D windows: a file row whose Browse button and confirmed edits
 * lead to FileChosen, and the inline and xline groups of TLineRangeGroups, whose controls
 * TLineRangeForm copies into its own members. The header-word controls attached by
 * setLineWordFields and setCoordinateWordFields are what WordsInFields reads and what FileChosen
 * fills from ProposeWords, so a window attaches them before a file can be chosen. proposedFor_
 * records the path last handled, so confirming the same path again does not overwrite words the
 * user has edited since. TLineRangeGroups binds its fields to a Grid3D through TFieldBinding and,
 * when asked to, enables the range fields according to the radios.
 */
#include "tools/3d/grid3d_form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <limits>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "tools/headers/geometry_report.h"
#include "tools/headers/headers_form.h"
#include "widgets/entry_fields.h"
#include "widgets/forms.h"
#include "widgets/header_word_control.h"
#include "widgets/status_progress.h"

using named_controls::Named;

TGrid3DForm::TGrid3DForm(const Captions& captions) {
    FileNameField = Named(new QLineEdit(this), "FileNameField");
    BrowseButton = HintedButton(this, "BrowseButton", captions.browseCaption, captions.browseHint);
    HeadersButton =
        HintedButton(this, "HeadersButton", captions.headersCaption, captions.headersHint);
    connect(BrowseButton, &QPushButton::clicked, this, &TGrid3DForm::BrowseButtonClick);
    // editingFinished fires on Return or focus loss even when nothing changed; comparing with
    // proposedFor_ keeps a second confirmation of the same path from replacing words edited since
    // the last proposal.
    connect(FileNameField, &QLineEdit::editingFinished, this, [this] {
        if (FileNameField->text() != proposedFor_) FileChosen();
    });
    // Without this, clearing the field and typing the earlier path again would match proposedFor_
    // and propose nothing.
    connect(FileNameField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) proposedFor_.clear();  // a reset: the same file is new again
    });
    connect(HeadersButton, &QPushButton::clicked, this, &TGrid3DForm::HeadersButtonClick);
    StatusBar = new TStatusProgressBar(this);
    setHintBar(StatusBar);

    auto* row = new QGroupBox(this);
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(FieldLabel(this, "3D segy file", FileNameField));
    // Stretch factor 1 gives the field all spare width of the row, while the label and buttons
    // keep their own size.
    layout->addWidget(FileNameField, 1);
    layout->addWidget(BrowseButton);
    layout->addWidget(HeadersButton);
    // The row is not put into a layout here; each window places it through fileRow().
    fileRow_ = row;
}

void TGrid3DForm::BrowseButtonClick() {
    FileDialogOptions options;
    options.title = "Select 3D segy file";
    options.filter = "*.sgy, *.segy|*.sgy;*.segy|all|*.*";
    // An empty result means the dialog was cancelled, and the field then keeps its text.
    const auto path = ui().openFile(options);
    if (!path) return;
    FileNameField->setText(Q(*path));
    // setText does not emit editingFinished, so the proposal is started here; FileChosen also
    // records the path, so focus leaving the field later does not run it again.
    FileChosen();
}

namespace {
// Converters between a header-word control and the HeaderWord value that the proposals and
// searches use.
HeaderWord WordOf(const THeaderWordControl* control) {
    return {control->byteLocation(), control->format()};
}
void ShowWord(THeaderWordControl* control, const HeaderWord& word) {
    control->show(word.byteLocation, word.format);
}
}  // namespace

// Must run before FileChosen or WordsInFields, which dereference the inline and xline controls
// directly; the controls get the form as parent.
void TGrid3DForm::setLineWordFields(QComboBox* inlineFormat, QSpinBox* inlineByte,
                                    QComboBox* xlineFormat, QSpinBox* xlineByte) {
    words_.inlineWord = new THeaderWordControl(inlineFormat, inlineByte, this);
    words_.xlineWord = new THeaderWordControl(xlineFormat, xlineByte, this);
}

// Optional: a window that never calls this leaves x and y null, and since both are set together
// here, WordsInFields checks x alone.
void TGrid3DForm::setCoordinateWordFields(QComboBox* xFormat, QSpinBox* xByte,
                                          QComboBox* yFormat, QSpinBox* yByte) {
    words_.x = new THeaderWordControl(xFormat, xByte, this);
    words_.y = new THeaderWordControl(yFormat, yByte, this);
}

// Without coordinate controls x and y stay empty optionals; ProposeWords then proposes no
// coordinates and RememberLineWords keeps any coordinates stored earlier for the file.
LineWords TGrid3DForm::WordsInFields() const {
    LineWords words;
    words.inlineWord = WordOf(words_.inlineWord);
    words.xlineWord = WordOf(words_.xlineWord);
    if (words_.x) {
        words.x = WordOf(words_.x);
        words.y = WordOf(words_.y);
    }
    return words;
}

// Nothing is stored for an empty path or one that names no existing file.
void TGrid3DForm::RememberWords() const {
    const std::string path = S(FileNameField->text());
    if (!path.empty() && FileExists(path)) RememberLineWords(path, WordsInFields());
}

// proposedFor_ is set before the existence check, so a path that names no file is not examined
// again until the text changes.
void TGrid3DForm::FileChosen() {
    proposedFor_ = FileNameField->text();
    const std::string path = S(proposedFor_);
    if (path.empty() || !FileExists(path)) return;
    // The words now in the fields go along so the proposal can tell which remembered or found
    // words differ from them.
    const WordProposal proposal = ProposeWords(path, WordsInFields());
    // Each proposed word is optional: only those present overwrite a field, and X and Y only where
    // coordinate controls exist.
    if (proposal.inlineWord) ShowWord(words_.inlineWord, *proposal.inlineWord);
    if (proposal.xlineWord) ShowWord(words_.xlineWord, *proposal.xlineWord);
    if (proposal.x && words_.x) ShowWord(words_.x, *proposal.x);
    if (proposal.y && words_.y) ShowWord(words_.y, *proposal.y);
    // The status is passed on even when empty, as when the current words already behave.
    ui().setStatus(proposal.status);
}

void TGrid3DForm::HeadersButtonClick() {
    const std::string path = S(FileNameField->text());
    // An empty path gets a plain message instead of a file check.
    if (path.empty()) {
        ui().message(MessageKind::Plain, "File has not been selected");
        return;
    }
    // CheckSegyFile reports through ui() what is wrong with the file; the header view opens only
    // when it returns true.
    if (CheckSegyFile(path, ui())) HeadersForm->ShowFile(path);
}

TLineRangeForm::TLineRangeForm(const Captions& captions, const RangeHints& hints)
    : TGrid3DForm(captions) {
    // The groups are built first, then their widget pointers are copied so windows reach them
    // under their own member names.
    Ranges = new TLineRangeGroups(this, hints);
    InlineFormatCombo = Ranges->InlineFormatCombo;
    InlineByteLocField = Ranges->InlineByteLocField;
    SetInlineRadio = Ranges->SetInlineRadio;
    AllInlinesRadio = Ranges->AllInlinesRadio;
    FirstInlineField = Ranges->FirstInlineField;
    LastInlineField = Ranges->LastInlineField;
    NthInlineField = Ranges->NthInlineField;
    GetInlineRangeButton = Ranges->GetInlineRangeButton;
    XlineFormatCombo = Ranges->XlineFormatCombo;
    XlineByteLocField = Ranges->XlineByteLocField;
    SetXlineRadio = Ranges->SetXlineRadio;
    AllXlinesRadio = Ranges->AllXlinesRadio;
    FirstXlineField = Ranges->FirstXlineField;
    LastXlineField = Ranges->LastXlineField;
    NthXlineField = Ranges->NthXlineField;
    GetXlineRangeButton = Ranges->GetXlineRangeButton;
    // Only the line words are attached; a range window reads no coordinate words through this
    // form.
    setLineWordFields(InlineFormatCombo, InlineByteLocField, XlineFormatCombo, XlineByteLocField);
}

TLineRangeGroups::TLineRangeGroups(QWidget* w, const Hints& hints) : QObject(w) {
    // A default grid gives the fields' initial values, and hints.words the hints of the format
    // lists; fields_ makes each widget from its entry by key.
    Grid3D defaults;
    const ToolFields fields = Grid3DFields(defaults, hints.words);
    using Look = TFieldBinding::Look;
    InlineFormatCombo = fields_.formatField(w, fields, "inline-format");
    InlineByteLocField = fields_.wholeField(w, fields, "inline-byte");
    SetInlineRadio = Named(new QRadioButton("Set inline range", w), "SetInlineRadio");
    AllInlinesRadio = Named(new QRadioButton("All inlines", w), "AllInlinesRadio");
    FirstInlineField = fields_.wholeField(w, fields, "first-inline", Look::Int32);
    LastInlineField = fields_.wholeField(w, fields, "last-inline", Look::Int32);
    NthInlineField = fields_.wholeField(w, fields, "inline-decimation", Look::Entry);
    GetInlineRangeButton =
        HintedButton(w, "GetInlineRangeButton", "Get inline range", hints.getInlineRange);
    XlineFormatCombo = fields_.formatField(w, fields, "xline-format");
    XlineByteLocField = fields_.wholeField(w, fields, "xline-byte");
    SetXlineRadio = Named(new QRadioButton("Set xline range", w), "SetXlineRadio");
    AllXlinesRadio = Named(new QRadioButton("All xlines", w), "AllXlinesRadio");
    FirstXlineField = fields_.wholeField(w, fields, "first-xline", Look::Int32);
    LastXlineField = fields_.wholeField(w, fields, "last-xline", Look::Int32);
    NthXlineField = fields_.wholeField(w, fields, "xline-decimation", Look::Entry);
    GetXlineRangeButton =
        HintedButton(w, "GetXlineRangeButton", "Get xline range", hints.getXlineRange);

    const auto group = [&](const char* title,
                           const char* name,
                           QComboBox* format,
                           QSpinBox* byte,
                           QRadioButton* set,
                           QRadioButton* all,
                           QSpinBox* first,
                           QSpinBox* last,
                           QSpinBox* nth,
                           QPushButton* get,
                           const char* word) {
        // The radios were made with the window as parent and move into this box with the grid; the
        // QButtonGroup makes Set and All exclusive of each other only, so a choice in the inline
        // group leaves the xline radios alone.
        auto* box = Named(new QGroupBox(title, w), name);
        auto* radios = new QButtonGroup(box);
        radios->addButton(set);
        radios->addButton(all);
        // Four rows: format and byte position; the radios with the Get button spanning columns 2
        // and 3; min and max; the increment.
        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QString(word) + " number format", box), 0, 0);
        grid->addWidget(format, 0, 1);
        grid->addWidget(FieldLabel(box, "byte pos", byte), 0, 2);
        grid->addWidget(byte, 0, 3);
        grid->addWidget(set, 1, 0);
        grid->addWidget(all, 1, 1);
        grid->addWidget(get, 1, 2, 1, 2);
        grid->addWidget(FieldLabel(box, QString(word) + " min", first), 2, 0);
        grid->addWidget(first, 2, 1);
        grid->addWidget(FieldLabel(box, QString(word) + " max", last), 2, 2);
        grid->addWidget(last, 2, 3);
        grid->addWidget(FieldLabel(box, QString(word) + " number increment", nth), 3, 0);
        grid->addWidget(nth, 3, 1);
        // Columns 1 and 3 hold the entry widgets and share the spare width equally.
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        // Only Set is connected: in the exclusive pair checking All unchecks Set, so every change
        // of choice emits toggled on Set.
        connect(set, &QRadioButton::toggled, this, &TLineRangeGroups::updateEnabled);
        return box;
    };
    InlineGroup = group("Inline range",
                        "InlineGroup",
                        InlineFormatCombo,
                        InlineByteLocField,
                        SetInlineRadio,
                        AllInlinesRadio,
                        FirstInlineField,
                        LastInlineField,
                        NthInlineField,
                        GetInlineRangeButton,
                        "inline");
    XlineGroup = group("Xline range",
                       "XlineGroup",
                       XlineFormatCombo,
                       XlineByteLocField,
                       SetXlineRadio,
                       AllXlinesRadio,
                       FirstXlineField,
                       LastXlineField,
                       NthXlineField,
                       GetXlineRangeButton,
                       "xline");
    // Fills the fields with defaults and checks both All radios, so a new window starts with a
    // defined choice and enabled state.
    Reset();
}

void TLineRangeGroups::Read(Grid3D& grid) const {
    // Binding to grid with empty hints lets fields_ write each field into the grid's members; the
    // Set flags live only in the radios, so they are copied separately.
    fields_.read(Grid3DFields(grid, {}));
    grid.inlines.set = SetInlineRadio->isChecked();
    grid.xlines.set = SetXlineRadio->isChecked();
}

// Only min and max change, so the increment keeps what the user set; QSpinBox clamps a value
// outside its range.
void TLineRangeGroups::ShowInlineRange(const NumberRange& range) {
    FirstInlineField->setValue(range.min);
    LastInlineField->setValue(range.max);
}

void TLineRangeGroups::ShowXlineRange(const NumberRange& range) {
    FirstXlineField->setValue(range.min);
    LastXlineField->setValue(range.max);
}

void TLineRangeGroups::Reset() {
    Grid3D defaults;
    fields_.show(Grid3DFields(defaults, {}));
    // Checking All emits toggled on Set only when Set was checked, so updateEnabled is called
    // explicitly for the case with no change.
    AllInlinesRadio->setChecked(true);
    AllXlinesRadio->setChecked(true);
    updateEnabled();
}

void TLineRangeGroups::setFollowRadios(bool follow) {
    // follow_ starts false, so until a window asks, every range field stays enabled.
    follow_ = follow;
    updateEnabled();
}

void TLineRangeGroups::updateEnabled() {
    // With follow_ false both flags are true. Example: following, with All xlines checked, xlines
    // is false and the xline min, max and increment are disabled.
    const bool inlines = !follow_ || SetInlineRadio->isChecked();
    const bool xlines = !follow_ || SetXlineRadio->isChecked();
    for (QWidget* field :
         {static_cast<QWidget*>(FirstInlineField), static_cast<QWidget*>(LastInlineField)})
        field->setEnabled(inlines);
    // The inline increment applies with "All inlines" too, so it must stay where it can be seen
    // and changed.
    NthInlineField->setEnabled(true);
    for (QWidget* field : {static_cast<QWidget*>(FirstXlineField),
                           static_cast<QWidget*>(LastXlineField),
                           static_cast<QWidget*>(NthXlineField)})
        field->setEnabled(xlines);
}
