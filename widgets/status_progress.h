// The status bar of a tool window with a long run: the status text, a panel of its own for the
// hint of the control under the pointer (the two share three quarters of the width), and a
// progress bar in the last quarter. QtInteraction
// finds the parts by their object names ("StatusText", "ProgressBar"), so a tool only calls
// ui().setStatus / setProgress.
#pragma once

#include <QStatusBar>

class QHBoxLayout;
class QLabel;
class QProgressBar;

class TStatusProgressBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusProgressBar(QWidget* parent);

    QLabel* StatusText;
    QLabel* HintText;
    QProgressBar* ProgressBar;

    // Shows the hint of the control under the pointer without hiding the status text: a hint in
    // QStatusBar's own message area would hide "Processing done" whenever the pointer rests on
    // the button that started the run.
    void showHint(const QString& hint);
    // The status text; QtInteraction::setStatus comes here when a window has this bar.
    void setStatusText(const QString& text);
    void clearProgress();  // empty text and hint, bar back to zero

private:
    void shareWidth();
    QHBoxLayout* texts_;
};
