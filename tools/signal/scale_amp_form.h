// The window "Clipping and scaling samples": clipping, scaling and AGC of a batch of files, and
// the amplitude histogram of one of them.
#pragma once

#include <memory>

#include "tools/signal/scale_amp.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QAction;
class QButtonGroup;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TSegyFileListView;
class TStatusProgressBar;

class TScaleAmpForm : public TToolDialog {
    Q_OBJECT
public:
    TScaleAmpForm();

    QGroupBox* RadioGroup1;  // "Use": "Median maximum", "Set value"
    QButtonGroup* RadioGroup1Items;
    QRadioButton* MedianMaximumItem;
    QRadioButton* SetValueItem;
    QSpinBox* MedianPercentageField;
    QLabel* MedianPercentageLabel;
    QToolButton* MedianClipAttachedButton;
    QDoubleSpinBox* SetValueField;
    QLabel* SetValueLabel;
    QToolButton* SetClipAttachedButton;
    QPushButton* ClipButton;
    QPushButton* ClipPreviewButton;

    QGroupBox* RadioGroup2;  // "Use": "Median RMS", "Absolute max", "Set value", "Trace RMS"
    QButtonGroup* RadioGroup2Items;
    QDoubleSpinBox* ScalerField;
    QLabel* ScalerLabel;
    QPushButton* ScaleAmpButton;
    QPushButton* ScalePreviewButton;

    QDoubleSpinBox* AgcWinSimpleField;
    QPushButton* AgcButton;
    QPushButton* AgcPreviewButton;

    TSegyFileListView* FileList;
    QListWidget* SegyCheckListBox;
    QPushButton* RemoveGlyphButton;  // "Clipped files only"
    QPushButton* Histogram;
    QMenu* ListMenu;
    QAction* Showhistogram1;
    QPushButton* Help4Button;
    QPushButton* CancelButton;
    TStatusProgressBar* StatusBar;

    void ClipButtonClick();
    void MedianClipAttachedButtonClick();  // both small buttons: a clip check
    void ScaleAmpButtonClick();
    void AgcButtonClick();
    void Showhistogram1Click();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void RemoveGlyphButtonClick();
    // "Preview" of each command: the chosen file as the command would write it, beside it.
    void ClipPreviewButtonClick();
    void ScalePreviewButtonClick();
    void AgcPreviewButtonClick();

    // The settings each command takes from the fields.
    ClipSettings ClipSettingsShown() const;
    ScaleSettings ScaleSettingsShown() const;
    AgcSettings AgcSettingsShown() const;

protected:
    void done(int result) override;

private:
    // The parts of the window, made in the order the keyboard visits them.
    QGroupBox* makeClipGroup(QWidget* parent);
    QGroupBox* makeScaleGroup(QWidget* parent);
    QGroupBox* makeAgcGroup(QWidget* parent);
    QGroupBox* makeFilesGroup();
    void Clip(bool checkOnly);
    TFieldBinding clipFields_, scaleFields_, agcFields_;  // ClipFields, ScaleFields, AgcFields
    void Preview(std::unique_ptr<class TraceChange> change);
};
