/*
 * Fills and reads format drop-down lists through the core format texts, and pairs one list with a
 * byte-position spin box so a window reads, sets and checks a header word as one unit. A format is
 * recovered from the list's current text, so the texts in a list are what identify each format.
 */
#include "widgets/header_word_control.h"

#include <QComboBox>
#include <QSpinBox>

#include "core/segy_file.h"
#include "widgets/entry_fields.h"

using named_controls::Named;

QComboBox* HeaderFormatCombo(QWidget* parent, const char* name, const HeaderValueFormats& formats,
                             const QString& hint, bool longTexts) {
    auto* combo = Named(new QComboBox(parent), name, hint);
    AddHeaderFormats(combo, formats, longTexts);
    return combo;
}

void AddHeaderFormats(QComboBox* combo, const HeaderValueFormats& formats, bool longTexts) {
    for (HeaderValueFormat format : formats)
        combo->addItem(longTexts ? HeaderValueFormatLongText(format)
                                 : HeaderValueFormatText(format));
}

HeaderValueFormat FormatInCombo(const QComboBox* combo) {
    return HeaderValueFormatFromText(combo->currentText().toStdString());
}

// The short text is tried first and the long one second, so this works on lists built with either
// kind; a format the list lacks leaves its current choice untouched.
bool ShowFormatInCombo(QComboBox* combo, HeaderValueFormat format) {
    int index = combo->findText(HeaderValueFormatText(format));
    if (index < 0) index = combo->findText(HeaderValueFormatLongText(format));
    if (index < 0) return false;
    combo->setCurrentIndex(index);
    return true;
}

THeaderWordControl::THeaderWordControl(QComboBox* format, QSpinBox* byte, QObject* parent)
    : QObject(parent), format_(format), byte_(byte) {}

int THeaderWordControl::byteLocation() const { return byte_->value(); }

HeaderValueFormat THeaderWordControl::format() const { return FormatInCombo(format_); }

void THeaderWordControl::show(int byteLocation, HeaderValueFormat format) {
    byte_->setValue(byteLocation);
    // The result is dropped: when the list does not offer `format`, the byte position still
    // changes but the previous format stays chosen.
    ShowFormatInCombo(format_, format);
}

std::string THeaderWordControl::problem() const {
    // Delegates the range check to CheckByteLocation over the trace header's length, with the
    // format taken from the list.
    return CheckByteLocation(byteLocation(), format(), kTraceHeaderBytes);
}
