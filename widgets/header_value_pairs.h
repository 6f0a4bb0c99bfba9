// Two values of a trace header word, entered in the word's format: one page per format, in the
// order of the format lists (32-bit integers, IBM reals, IEEE reals, 16-bit integers). Only the
// page of the chosen format shows, and each page keeps what was typed in it.
#pragma once

#include <QStackedWidget>

#include "core/number_formats.h"

class QLabel;
class QLineEdit;
class QSpinBox;

class THeaderValuePairs : public QStackedWidget {
    Q_OBJECT
public:
    // `firstName` and `secondName` prefix the fields' object names: "Initial" names them
    // InitialInt32Field, InitialIbmField, InitialIeeeField and InitialInt16Field.
    THeaderValuePairs(const QString& firstLabel, const QString& firstName,
                      const QString& secondLabel, const QString& secondName,
                      QWidget* parent = nullptr);

    // Index 0 is the first value of the pair, 1 the second.
    QSpinBox* Int32Fields[2];
    QLineEdit* IbmFields[2];
    QLineEdit* IeeeFields[2];
    QSpinBox* Int16Fields[2];

    void showFormat(HeaderValueFormat format) { setCurrentIndex(int(format)); }
    // The pages lay out their own labels; a window lines its other labels up with them.
    int labelWidth() const;
    void setLabelWidth(int width);
    // The value in field `which` of a format's page; NaN when a real field holds no number.
    double value(HeaderValueFormat format, int which) const;
    void setValue(HeaderValueFormat format, int which, double value);

private:
    QList<QLabel*> labels_;
};
