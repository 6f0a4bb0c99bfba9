/*
 * Declares the About dialog, with its five labels kept as public fields.
 */
#pragma once

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox();

    QLabel* ProductName;
    QLabel* Version;
    QLabel* Maker;
    QLabel* MailLabel;
    QLabel* WebLabel;
};
