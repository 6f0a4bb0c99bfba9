// Base of every tool window: a dialog that keeps its fields between showings, shows the hints
// of its controls in its status bar (if it has one) and reaches the user through its Interaction.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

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

protected:
    bool event(QEvent* event) override;

private:
    QStatusBar* hintBar_ = nullptr;
};

// Texts and numbers between std::string and Qt.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }
