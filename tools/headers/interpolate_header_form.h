// The dialog that rewrites one trace header word linearly over a range of traces, from a value at
// the first trace to a value at the last, on the file the header viewer holds open.
#pragma once

#include "core/number_formats.h"
#include "tools/headers/header_interpolation.h"
#include "widgets/field_binding.h"
#include "widgets/tool_dialog.h"

class QComboBox;
class QProgressBar;
class QPushButton;
class QSpinBox;
class SegyFile;
class THeaderValuePairs;

class TInterpolateHeaderForm : public TToolDialog {
    Q_OBJECT
public:
    TInterpolateHeaderForm();

    // Shows the dialog modally on `file` (owned by the caller): the word at `byteLocation`, from
    // `currentTrace` to the last trace of the file.
    void ShowInterpolation(SegyFile* file, int byteLocation, HeaderValueFormat format,
                           int currentTrace);

    QSpinBox* ByteLocationField;
    QComboBox* FormatCombo;
    // "First trace value" and "Last trace value", a pair per format: FirstValueInt32Field,
    // LastValueInt32Field, FirstValueIbmField, ... FirstValueInt16Field, LastValueInt16Field.
    THeaderValuePairs* ValuePages;
    QSpinBox* FirstTraceField;
    QSpinBox* LastTraceField;
    QPushButton* ReadHeadersButton;
    QPushButton* InterpolateButton;
    QPushButton* CancelButton;
    QProgressBar* ProgressBar;

    void FormShow();
    void ReadHeadersClick();
    void InterpolateClick();
    HeaderInterpolation Settings() const;
    SegyFile* file() const { return file_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    TFieldBinding fields_;  // InterpolationFields but the values
    void SetRunning(bool running);

    SegyFile* file_ = nullptr;
    bool running_ = false;
    bool stopRequested_ = false;
};
