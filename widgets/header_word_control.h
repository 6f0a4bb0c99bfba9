// The controls of a header word: a list of value formats and a byte position field. The texts of
// the list come from the one table of formats in core/, and the byte range for the formats
// offered is worked out in one place, so that no window writes out a format name or 237/239.
#pragma once

#include <QObject>
#include <string>

#include "core/number_formats.h"

class QComboBox;
class QSpinBox;
class QWidget;

// A drop-down list of `formats` in their list texts (their long texts, "32 bit ieee float", with
// `longTexts`), the first chosen.
QComboBox* HeaderFormatCombo(QWidget* parent, const char* name, const HeaderValueFormats& formats,
                             const QString& hint = QString(), bool longTexts = false);
// Adds the list texts of `formats` to `combo`.
void AddHeaderFormats(QComboBox* combo, const HeaderValueFormats& formats, bool longTexts = false);
// The format a list shows; a list without a choice means the 16-bit integer.
HeaderValueFormat FormatInCombo(const QComboBox* combo);
// Chooses `format` in `combo` when the list offers it; returns whether it does.
bool ShowFormatInCombo(QComboBox* combo, HeaderValueFormat format);

// A byte position with its format, as one control over the two fields a window lays out.
class THeaderWordControl : public QObject {
    Q_OBJECT
public:
    THeaderWordControl(QComboBox* format, QSpinBox* byte, QObject* parent);

    QComboBox* formatCombo() const { return format_; }
    QSpinBox* byteField() const { return byte_; }

    int byteLocation() const;
    HeaderValueFormat format() const;
    void show(int byteLocation, HeaderValueFormat format);
    // Empty when the word lies inside the trace header; otherwise the message to show.
    std::string problem() const;

private:
    QComboBox* format_;
    QSpinBox* byte_;
};
