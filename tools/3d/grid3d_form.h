// What the three 3D windows share: the 3D file row (its browse and header-view buttons), the
// inline and xline words and ranges with their Get buttons, and a status bar with progress.
// Each window adds its own groups and commands.
#pragma once

#include "tools/3d/grid3d.h"
#include "tools/3d/line_words.h"
#include "widgets/tool_dialog.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TStatusProgressBar;

// A whole-number field for any 32-bit value.
QSpinBox* Int32Field(QWidget* parent, const char* name, const QString& hint);
// A combo of the header value formats named, the first chosen.
QComboBox* FormatCombo(QWidget* parent, const char* name, const QStringList& formats,
                       const QString& hint);
// A byte position field of 1..last.
QSpinBox* BytePositionField(QWidget* parent, const char* name, int last, int value,
                            const QString& hint);
HeaderValueFormat FormatOf(const QComboBox* combo);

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
        QComboBox* inlineFormat = nullptr;
        QSpinBox* inlineByte = nullptr;
        QComboBox* xlineFormat = nullptr;
        QSpinBox* xlineByte = nullptr;
        QComboBox* xFormat = nullptr;
        QSpinBox* xByte = nullptr;
        QComboBox* yFormat = nullptr;
        QSpinBox* yByte = nullptr;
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

    struct RangeHints {
        QString inlineFormat, xlineFormat, getInlineRange, getXlineRange;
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
    // Values after a reset: formats "32 bit ibm int", bytes 197 and 201, "All ...", 1, 1, 1.
    void Reset();
    // Whether the range fields follow their radio choice (the subset window) or stay enabled.
    void setFollowRadios(bool follow);

private:
    void updateEnabled();
    bool follow_ = false;
};
