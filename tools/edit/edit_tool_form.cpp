/*
 * Shared base of the edit windows. It owns the status bar, stacks a subclass's rows with LayOut,
 * browses for and checks an input, and shows an input's headers. It calls the subclass's Reset on
 * closing, and on each opening when ResetWhenShown was given a control.
 */
#include "tools/edit/edit_tool_form.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/file_checks.h"
#include "core/interaction.h"
#include "tools/headers/headers_form.h"
#include "widgets/entry_fields.h"
#include "widgets/forms.h"
#include "widgets/status_progress.h"

TEditToolForm::TEditToolForm() { StatusBar = new TStatusProgressBar(this); }

void TEditToolForm::LayOut(QLayout* files, QWidget* range,
                           std::initializer_list<QWidget*> commands) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(range);
    layout->addLayout(CommandRow(commands));
    layout->addWidget(StatusBar);
    // There is no bottom margin, so the status bar sits on the window's lower edge.
    layout->setContentsMargins(9, 9, 9, 0);
}

std::optional<SegyShape> TEditToolForm::BrowseInput(QLineEdit* field, const char* title,
                                                    const char* filter) {
    FileDialogOptions options;
    options.title = title;
    options.filter = filter;
    const auto path = ui().openFile(options);
    if (!path) return std::nullopt;
    auto shape = InspectSegyFile(*path, ui());
    if (shape) ShowPath(field, Q(*path));
    return shape;
}

void TEditToolForm::ShowHeadersOf(const QLineEdit* field) {
    const std::string path = S(field->text());
    if (path.empty()) {
        ui().message(MessageKind::Plain, kFileNotSelected);
        return;
    }
    if (CheckSegyFile(path, ui())) HeadersForm->ShowFile(path);
}

void TEditToolForm::showEvent(QShowEvent* event) {
    TToolDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // and must not wipe the entries.
    if (focusWhenShown_ && !event->spontaneous()) {
        Reset();
        StatusBar->clearProgress();
    }
}

void TEditToolForm::done(int result) {
    Reset();
    StatusBar->clearProgress();
    TToolDialog::done(result);
}
