// Base of every tool window: a dialog that keeps its fields between showings, shows the hints
// of its controls in its status bar (if it has one) and reaches the user through its Interaction.
//
// What every window does when it is shown, so that no window has to remember it:
// - no push button is an auto-default: Enter in a field presses only a button the window made
//   its default with setDefault(true), and does nothing in a window without one;
// - the status text, hint and progress bar of a TStatusProgressBar start empty;
// - the focus goes to the first editable field (or to the control the window named with
//   setInitialFocus);
// - Shift+F10 and the Menu key open the context menu of every list and table that has one.
#pragma once

#include <QDialog>
#include <QString>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class Interaction;
class QStatusBar;
class QPushButton;

class TToolDialog : public QDialog {
    Q_OBJECT
public:
    explicit TToolDialog(QWidget* parent = nullptr);

    Interaction& ui();
    // The status bar that shows hints; set by windows that have one.
    void setHintBar(QStatusBar* bar) { hintBar_ = bar; }
    // The control that has the focus when the window opens, instead of its first editable field.
    void setInitialFocus(QWidget* widget) { initialFocus_ = widget; }
    // The first visible, enabled field of the window that takes typing, in tab order.
    QWidget* firstEditableField() const;
    // A "Help" button that shows this window's help topic.
    QPushButton* makeHelpButton(const std::string& topic);

    // The one way a tool window runs a long command, for the life of one handler: the widgets
    // given are disabled (the commands that would change its inputs or start a second run).
    // Closing the window meanwhile does not close it but asks the command to stop, which the
    // command sees as ui().stopRequested() after its current trace. When the scope ends, a
    // stopped run is reported in a message box and the window then closes.
    class RunScope {
    public:
        RunScope(TToolDialog& window, std::initializer_list<QWidget*> disabled,
                 const std::vector<QWidget*>& alsoDisabled = {});
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

        // What the window says when a close has stopped the run; kStoppedByClose unless the tool
        // knows better. Empty says nothing: for commands that report how far they got themselves.
        void setStopMessage(std::string text) { stopMessage_ = std::move(text); }

    private:
        TToolDialog& window_;
        std::vector<QWidget*> disabled_;
        std::string stopMessage_;
    };
    static const char* const kStoppedByClose;  // "The command was stopped because ..."
    bool isRunning() const { return running_; }
    // Closes the window, or while a command runs, asks it to stop first.
    void reject() override;
    bool stopRequested() const { return stopRequested_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void prepareToShow();
    void focusInitialField();

    QStatusBar* hintBar_ = nullptr;
    QWidget* initialFocus_ = nullptr;
    bool running_ = false;
    bool stopRequested_ = false;
};

// Texts and numbers between std::string and Qt.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }
