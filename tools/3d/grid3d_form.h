// What the three 3D windows share: the 3D file row (its browse and header-view buttons), the
// inline and xline words and ranges with their Get buttons, and a status bar with progress.
// Each window adds its own groups and commands.
#pragma once

#include "tools/3d/grid3d.h"
#include "tools/3d/line_words.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TStatusProgressBar;
class THeaderWordControl;

class TGrid3DForm : public TToolDialog {
    Q_OBJECT
public:
    QLineEdit* FileNameField;
    QPushButton* BrowseButton;
    QPushButton* HeadersButton;
    TStatusProgressBar* StatusBar;

public:
    struct Captions {
        QString browseHint = "Select 3D file";
        QString headersHint = "View and edit headers";
        QString browseCaption = "Select 3D file...";
        QString headersCaption = "View and edit headers";
    };

    // A file was chosen (browsed to, or typed and confirmed): the words last used with it, or
    // the ones its headers show where the fields' words do not behave, go into the fields, and
    // the status bar says so.
    void FileChosen();
    // The header words in the fields, and remembering them as used with the file in the field.
    LineWords WordsInFields() const;
    void RememberWords() const;

protected:
    explicit TGrid3DForm(const Captions& captions);

    // The file row as a group, for the window's layout.
    QWidget* fileRow() const { return fileRow_; }
    void BrowseButtonClick();
    void HeadersButtonClick();

    // The fields of the words a window reads: X and Y only where it reads coordinates.
    void setLineWordFields(QComboBox* inlineFormat, QSpinBox* inlineByte, QComboBox* xlineFormat,
                           QSpinBox* xlineByte);
    void setCoordinateWordFields(QComboBox* xFormat, QSpinBox* xByte, QComboBox* yFormat,
                                 QSpinBox* yByte);

private:
    struct WordFields {
        THeaderWordControl* inlineWord = nullptr;
        THeaderWordControl* xlineWord = nullptr;
        THeaderWordControl* x = nullptr;  // null in a window that reads no coordinates
        THeaderWordControl* y = nullptr;
    };
    QWidget* fileRow_;
    WordFields words_;
    QString proposedFor_;  // the file whose words were last proposed
};

class TLineRangeGroups;

// A 3D window with the inline and xline groups (subset and padding): their controls are the
// window's own members under the names the windows use.
class TLineRangeForm : public TGrid3DForm {
    Q_OBJECT
public:
    TLineRangeGroups* Ranges;
    QComboBox* InlineFormatCombo;
    QSpinBox* InlineByteLocField;
    QRadioButton* SetInlineRadio;
    QRadioButton* AllInlinesRadio;
    QSpinBox* FirstInlineField;
    QSpinBox* LastInlineField;
    QSpinBox* NthInlineField;
    QPushButton* GetInlineRangeButton;
    QComboBox* XlineFormatCombo;
    QSpinBox* XlineByteLocField;
    QRadioButton* SetXlineRadio;
    QRadioButton* AllXlinesRadio;
    QSpinBox* FirstXlineField;
    QSpinBox* LastXlineField;
    QSpinBox* NthXlineField;
    QPushButton* GetXlineRangeButton;

    // The hints of the format lists, and of the Get buttons.
    struct RangeHints {
        LineWordHints words;
        QString getInlineRange, getXlineRange;
    };

protected:
    TLineRangeForm(const Captions& captions, const RangeHints& hints);
};

// The inline and xline groups of the subset and padding windows.
class TLineRangeGroups : public QObject {
    Q_OBJECT
public:
    using Hints = TLineRangeForm::RangeHints;
    TLineRangeGroups(QWidget* window, const Hints& hints);

    QComboBox* InlineFormatCombo;
    QSpinBox* InlineByteLocField;
    QRadioButton* SetInlineRadio;
    QRadioButton* AllInlinesRadio;
    QSpinBox* FirstInlineField;
    QSpinBox* LastInlineField;
    QSpinBox* NthInlineField;
    QPushButton* GetInlineRangeButton;
    QComboBox* XlineFormatCombo;
    QSpinBox* XlineByteLocField;
    QRadioButton* SetXlineRadio;
    QRadioButton* AllXlinesRadio;
    QSpinBox* FirstXlineField;
    QSpinBox* LastXlineField;
    QSpinBox* NthXlineField;
    QPushButton* GetXlineRangeButton;
    QGroupBox* InlineGroup;
    QGroupBox* XlineGroup;

    // The fields read into the grid (the path comes from the window).
    void Read(Grid3D& grid) const;
    void ShowInlineRange(const NumberRange& range);
    void ShowXlineRange(const NumberRange& range);
    // Values after a reset: the defaults of the grid's fields, and "All ...".
    void Reset();
    // Whether the range fields follow their radio choice (the subset window) or stay enabled.
    void setFollowRadios(bool follow);

private:
    void updateEnabled();
    bool follow_ = false;
    TFieldBinding fields_;
};
