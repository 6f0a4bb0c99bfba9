// What the Cut, Concatenate and Null windows have in common: a status bar with progress under
// a row of commands, browsing for an input that fills a path field, and a window that empties
// itself when it closes.
#pragma once

#include <QString>
#include <initializer_list>
#include <optional>

#include "core/tool_runs.h"
#include "widgets/tool_dialog.h"

class QLayout;
class QLineEdit;
class TStatusProgressBar;

class TEditToolForm : public TToolDialog {
    Q_OBJECT
public:
    TStatusProgressBar* StatusBar;

    // Empties the file fields and sets every number to 1.
    virtual void Reset() = 0;

protected:
    TEditToolForm();

    // The window from top to bottom: the file rows, the range group, the commands and the
    // status bar.
    void LayOut(QLayout* files, QWidget* range, std::initializer_list<QWidget*> commands);
    // A window that is given a control here also empties itself each time it opens, with that
    // control focused; one that is not keeps what it showed.
    void ResetWhenShown(QWidget* focus) {
        focusWhenShown_ = focus;
        setInitialFocus(focus);
    }
    // Asks for a SEG-Y file, checks it and shows its path in `field`. Empty when the user
    // cancelled or the check refused the file (it has said why); the field keeps its old text.
    std::optional<SegyShape> BrowseInput(QLineEdit* field, const char* title, const char* filter);
    // Shows the headers of the file in `field` in the header viewer, or says none is chosen.
    void ShowHeadersOf(const QLineEdit* field);

    void showEvent(QShowEvent* event) override;
    // Closing resets the window; a close during a run takes effect once the run has stopped.
    void done(int result) override;

private:
    QWidget* focusWhenShown_ = nullptr;
};
