// The textual-header page of the header viewer: the 40-line editor, "Update", "Reset",
// "&Get Ebcidic", and the question that keeps typed changes from being lost on closing.
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "core/segy_file.h"
#include "tools/headers/header_edit.h"
#include "tools/headers/headers_form.h"
#include "widgets/entry_fields.h"

// Update and Reset start disabled and are switched on only by TextChanged once an edit is accepted
// while a file is open. Their enabled state is the page's only record of unsaved edits, and
// KeepOrDropTextEdits reads it.
QWidget* THeadersForm::makeTextPage() {
    auto* page = new QWidget;
    TextHeaderMemo = new QPlainTextEdit(page);
    TextHeaderMemo->setObjectName("TextHeaderMemo");
    TextHeaderMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    TextHeaderMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(TextHeaderMemo, &QPlainTextEdit::textChanged, this, &THeadersForm::TextChanged);

    GetEbcidicButton = HintedButton(
        page, "GetEbcidicButton", "&Get Ebcidic", "Get Ebcidic header from other segy file");
    UpdateButton =
        HintedButton(page, "UpdateButton", "Update", "Write edited ebcidic header to segy file");
    ResetButton = HintedButton(page, "ResetButton", "Reset", "Reload original segy ebcidic header");
    CloseButton = HintedButton(page, "CloseButton", "&Close", "Close header editor");
    connect(GetEbcidicButton, &QPushButton::clicked, this, &THeadersForm::GetEbcidicClick);
    connect(UpdateButton, &QPushButton::clicked, this, &THeadersForm::UpdateClick);
    connect(ResetButton, &QPushButton::clicked, this, &THeadersForm::ResetClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButton->setEnabled(false);
    ResetButton->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {GetEbcidicButton, UpdateButton, ResetButton}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TextHeaderMemo);
    layout->addLayout(buttons);
    return page;
}

// ---- textual header --------------------------------------------------------------------------

void THeadersForm::DisplayTextHeader(const uint8_t* storedHeader, TextEncoding encoding) {
    QStringList lines;
    for (std::string line : TextHeaderLines(storedHeader, encoding)) {
        // A stored line feed or carriage return would split one header line in two here.
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        lines << QString::fromLatin1(line.data(), int(line.size()));
    }
    // The flag makes TextChanged ignore this load, so showing a header neither marks it edited nor
    // runs the length check. lastGoodText_ is read back from the editor so that it matches what
    // toPlainText returns later. Callers set the buttons themselves.
    loadingText_ = true;
    TextHeaderMemo->setPlainText(lines.join('\n'));
    lastGoodText_ = TextHeaderMemo->toPlainText();
    loadingText_ = false;
}

void THeadersForm::SetTextEdited(bool edited) {
    UpdateButton->setEnabled(edited);
    ResetButton->setEnabled(edited);
}

// Every change is checked against the header's size. Text that no longer fits is replaced by the
// last text that did, and the user gets an error instead of a truncated header.
void THeadersForm::TextChanged() {
    if (loadingText_) return;
    const QString text = TextHeaderMemo->toPlainText();
    if (!TextFitsHeader(text.toLatin1().toStdString())) {
        const int position = TextHeaderMemo->textCursor().position();
        loadingText_ = true;
        TextHeaderMemo->setPlainText(lastGoodText_);
        QTextCursor cursor = TextHeaderMemo->textCursor();
        // The old cursor position may lie past the end of the restored text. For example, a cursor
        // at 3210 in restored text of 3199 characters lands at 3199.
        cursor.setPosition(std::min(position, int(lastGoodText_.size())));
        TextHeaderMemo->setTextCursor(cursor);
        loadingText_ = false;
        ui().message(MessageKind::Error, "Text too long");
        return;
    }
    lastGoodText_ = text;
    // With no file open the typed text is kept, but Update and Reset stay off because there is
    // nothing to write it to.
    if (file_) SetTextEdited(true);
}

void THeadersForm::UpdateClick() {
    if (!file_) return;
    std::vector<std::string> lines;
    for (const QString& line : TextHeaderMemo->toPlainText().split('\n'))
        lines.push_back(line.toLatin1().toStdString());
    // This copy lets a failed write put the in-memory header back to what the file on disk still
    // holds.
    const auto saved = file_->textHeader;
    file_->SetTextHeader(TextHeaderFromLines(lines, file_->layout.textEncoding).data());
    try {
        file_->WriteTextHeader();
    } catch (const IoError& e) {
        file_->SetTextHeader(saved.data());
        ui().message(MessageKind::Error, e.what());
        // The memo text and the enabled buttons are left as they were, so the edit can be retried
        // or dropped.
        return;  // keep the edit, so it is not lost
    }
    // The editor is reloaded from the stored bytes, so it shows the header as the file's encoding
    // kept it rather than as typed.
    DisplayTextHeader(file_->textHeader.data(), file_->layout.textEncoding);
    SetTextEdited(false);
    HeadersChanged();  // the lines that name byte positions may have changed
}

void THeadersForm::ResetClick() {
    if (!file_) return;
    DisplayTextHeader(file_->textHeader.data(), file_->layout.textEncoding);
    SetTextEdited(false);
}

// Only the other file's textual header is shown. Nothing reaches the open file until Update writes
// it.
void THeadersForm::GetEbcidicClick() {
    FileDialogOptions options;
    options.filter = kHeaderViewerFilter;
    const auto path = ui().openFile(options);
    if (!path || !CheckSegyFile(*path, ui())) return;
    auto other = SegyFile::Open(*path, ui());
    if (!other) return;
    DisplayTextHeader(other->textHeader.data(), other->layout.textEncoding);
    SetTextEdited(file_ != nullptr);
}

bool THeadersForm::KeepOrDropTextEdits() {
    if (!file_ || !UpdateButton->isEnabled()) return true;
    switch (ui().message(MessageKind::Warning,
                         "Save the changes to the textual header?",
                         std::string(),
                         MessageButtons::YesNoCancel)) {
        case Answer::Yes:
            UpdateClick();
            // UpdateClick clears the buttons only on a successful write, so a button still enabled
            // means the write failed.
            return !UpdateButton->isEnabled();  // a failed write keeps the window and the text
        case Answer::No: return true;
        // Cancel, or any other answer, keeps the window open.
        default: return false;
    }
}
