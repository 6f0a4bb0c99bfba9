// The launcher: twenty buttons, each opening one tool window modally, the Edit menu (undo of
// the changes the tools made), a Help menu and Close.
#pragma once

#include <QStringList>
#include <vector>

#include <QMainWindow>

class QAction;
class QDialog;
class QPushButton;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1();

    QPushButton* HeaderButton;
    QPushButton* Pad3DButton;
    QPushButton* Button3;
    QPushButton* Button2;
    QPushButton* ConverterButton;
    QPushButton* CutFormButton;
    QPushButton* DuplicateButton;
    QPushButton* Button5;
    QPushButton* NavigationButton;
    QPushButton* CutSegyBatchButton;
    QPushButton* AsciiXYButton;
    QPushButton* SegyToJpegButton;
    QPushButton* Button1;
    QPushButton* ConcatenateFormButton;
    QPushButton* Button4;
    QPushButton* BlankButton;
    QPushButton* Subset3DButton;
    QPushButton* Button6;
    QPushButton* StandardizeButton;
    QPushButton* Validate;
    // "Section view": asks for a file and shows its traces.
    QPushButton* SectionViewButton;
    QPushButton* CloseButton;
    QAction* UndoMenuItem;  // Edit > "Undo last change...", Ctrl+Z
    QAction* ContentMenuItem;
    QAction* AboutMenuItem;

    void HeaderButtonClick();
    void SectionViewButtonClick();
    void UndoClick();
    void ContentClick();
    void AboutClick();

    // The tool button whose caption is `caption`, ignoring case and blanks; null when none is.
    QPushButton* toolButton(const QString& caption) const;
    QStringList toolCaptions() const;

private:
    std::vector<QPushButton*> toolButtons_;
    QWidget* central_;
    class QGridLayout* grid_;
    QPushButton* addToolButton(int row, int column, const char* name, const char* caption,
                               const char* hint, QDialog* (*window)());
};
