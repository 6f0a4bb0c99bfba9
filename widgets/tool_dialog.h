// Base of every tool window: a dialog that keeps its fields between showings, shows the hints
// of its controls in its status bar (if it has one) and reaches the user through its Interaction.
#pragma once

#include <QDialog>
#include <QString>
#include <initializer_list>
#include <string>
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
    // A "Help" button that shows this window's help topic.
    QPushButton* makeHelpButton(const std::string& topic);

    // While a command runs, the widgets given are disabled (the commands that would change its
    // inputs or start a second run). Closing the window meanwhile asks the command to stop; the
    // window closes when the command has ended, and says that it stopped.
    class RunScope {
    public:
        RunScope(TToolDialog& window, std::initializer_list<QWidget*> disabled);
        ~RunScope();
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        TToolDialog& window_;
        std::vector<QWidget*> disabled_;
    };
    bool isRunning() const { return running_; }
    // Closes the window, or while a command runs, asks it to stop first.
    void reject() override;
    bool stopRequested() const { return stopRequested_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QStatusBar* hintBar_ = nullptr;
    bool running_ = false;
    bool stopRequested_ = false;
};

// Texts and numbers between std::string and Qt.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }
