// The SEG-Y to JPEG window: picture size and quality, trace length, fill and gain, the
// annotation, the output folder and the batch list of files to draw.
#pragma once

#include "tools/image/section_render.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;
class TSegyFileListView;
class TStatusProgressBar;

class TSegyToJpegForm : public TToolDialog {
    Q_OBJECT
public:
    TSegyToJpegForm();

    QGroupBox* ImageGroup;       // "Image details"
    QGroupBox* AnnotationGroup;  // "Annotation "
    QSpinBox* PicWidthField;
    QSpinBox* PicHeightField;
    QSpinBox* PicCompressionField;
    QCheckBox* CheckBox2;
    QSpinBox* TimeLengthField;
    QCheckBox* PositiveFillCheckBox;
    QCheckBox* NegativeFillCheckBox;
    QDoubleSpinBox* AmplifierField;
    QCheckBox* CheckBox3;
    QSpinBox* TWTLabelField;
    QCheckBox* SPCheckBox;
    QComboBox* SpFormat;
    QSpinBox* SpByteLoc;
    QCheckBox* LineDirCheckBox;
    QComboBox* XYFormat;
    QSpinBox* XByteLoc;
    QSpinBox* YByteLoc;
    QCheckBox* TFSCheckBox;
    QLineEdit* DirField;
    QToolButton* OvcAttachedButton1;
    TSegyFileListView* FileList;
    QListWidget* SegyCheckListBox;
    QPushButton* Button1;
    QPushButton* HelpButton;
    QPushButton* BitBtn1;
    TStatusProgressBar* StatusBar;

    SectionSettings Settings() const;

    void Button1Click();
    void OvcAttachedButton1Click();

private:
    // The two groups of settings, made from the picture's fields.
    void makeImageGroup(const ToolFields& fields, const SectionSettings& defaults);
    void makeAnnotationGroup(const ToolFields& fields);
    TFieldBinding fields_;  // the picture's fields (SectionFields)
};
