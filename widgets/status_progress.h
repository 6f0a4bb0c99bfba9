// The status bar of a tool window with a long run: a text panel three quarters wide and a
// progress bar in the last quarter. QtInteraction finds the two parts by their object names
// ("StatusText", "ProgressBar"), so a tool only calls ui().setStatus / setProgress.
#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;

class TStatusProgressBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusProgressBar(QWidget* parent);

    QLabel* StatusText;
    QProgressBar* ProgressBar;

    void clearProgress();  // empty text, bar back to zero
};
