/*
 * Builds a stack of four pages, each a labelled pair of fields for one header value format, and
 * reads or writes a pair's values by format. Integer formats use spin boxes held to their type's
 * range, and real formats use line edits parsed in the C locale, so the decimal separator is a dot
 * whatever the system locale. Every page's labels are gathered in labels_ so a window can line its
 * own labels up with them.
 */
#include "widgets/header_value_pairs.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>
#include <limits>

namespace {

QSpinBox* IntegerField(const QString& name, int minimum, int maximum) {
    auto* field = new QSpinBox;
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    return field;
}

// Starts at "0" so value() gives 0 rather than NaN on a page nobody typed in; the validator is
// parented to the field, which owns and deletes it.
QLineEdit* RealField(const QString& name) {
    auto* field = new QLineEdit("0");
    field->setObjectName(name);
    auto* validator = new QDoubleValidator(field);
    // The C locale keeps what the validator accepts in step with the QLocale::c() parsing in
    // value().
    validator->setLocale(QLocale::c());
    field->setValidator(validator);
    return field;
}

}  // namespace

THeaderValuePairs::THeaderValuePairs(const QString& firstLabel, const QString& firstName,
                                     const QString& secondLabel, const QString& secondName,
                                     QWidget* parent)
    : QStackedWidget(parent) {
    setObjectName("ValuePages");
    constexpr int kIntMin = std::numeric_limits<int>::min();
    constexpr int kIntMax = std::numeric_limits<int>::max();
    const QString names[2] = {firstName, secondName};
    for (int i = 0; i < 2; ++i) {
        Int32Fields[i] = IntegerField(names[i] + "Int32Field", kIntMin, kIntMax);
        IbmFields[i] = RealField(names[i] + "IbmField");
        IeeeFields[i] = RealField(names[i] + "IeeeField");
        // The range of a signed 16-bit integer, so the spin box cannot hold a value the header
        // word cannot store.
        Int16Fields[i] = IntegerField(names[i] + "Int16Field", -32768, 32767);
    }
    const auto addPage = [&](QWidget* first, QWidget* second) {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        form->setContentsMargins(0, 0, 0, 0);
        // Each page lays out the first caption then the second; labels_ ends up with eight labels,
        // two per page.
        for (auto [caption, field] : {std::pair{firstLabel, first}, {secondLabel, second}}) {
            auto* label = new QLabel(caption, page);
            label->setBuddy(field);
            labels_.append(label);
            form->addRow(label, field);
        }
        addWidget(page);
    };
    // Pages in the order of the format lists.
    addPage(Int32Fields[0], Int32Fields[1]);
    // The order of addPage calls must match the numeric order of HeaderValueFormat, because
    // showFormat selects a page with setCurrentIndex(int(format)).
    addPage(IbmFields[0], IbmFields[1]);
    addPage(IeeeFields[0], IeeeFields[1]);
    addPage(Int16Fields[0], Int16Fields[1]);
}

int THeaderValuePairs::labelWidth() const {
    int width = 0;
    // Measures the labels of hidden pages too, so the width does not change with the shown format;
    // labels wanting 60 and 85 pixels give 85.
    for (const QLabel* label : labels_) width = std::max(width, label->sizeHint().width());
    return width;
}

void THeaderValuePairs::setLabelWidth(int width) {
    for (QLabel* label : labels_) label->setMinimumWidth(width);
}

// `which` is 0 for the first value and 1 for the second; no other index is valid.
double THeaderValuePairs::value(HeaderValueFormat format, int which) const {
    const auto real = [](const QLineEdit* field) {
        bool ok = false;
        const double v = QLocale::c().toDouble(field->text().trimmed(), &ok);
        // Text that is empty or not a number, such as "abc", yields NaN so a caller can tell it
        // from a typed 0.
        return ok ? v : std::numeric_limits<double>::quiet_NaN();
    };
    switch (format) {
        case HeaderValueFormat::Int32: return Int32Fields[which]->value();
        case HeaderValueFormat::IbmFloat: return real(IbmFields[which]);
        case HeaderValueFormat::IeeeFloat: return real(IeeeFields[which]);
        case HeaderValueFormat::Int16: return Int16Fields[which]->value();
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

void THeaderValuePairs::setValue(HeaderValueFormat format, int which, double value) {
    switch (format) {
        // int() truncates toward zero, so 12.7 becomes 12 and -3.9 becomes -3; the spin box then
        // clamps the result into its range.
        case HeaderValueFormat::Int32: Int32Fields[which]->setValue(int(value)); break;
        case HeaderValueFormat::IbmFloat:
            // Real pages are filled as text, so the digits shown are those FormatGeneral produces.
            IbmFields[which]->setText(QString::fromStdString(FormatGeneral(value)));
            break;
        case HeaderValueFormat::IeeeFloat:
            IeeeFields[which]->setText(QString::fromStdString(FormatGeneral(value)));
            break;
        case HeaderValueFormat::Int16: Int16Fields[which]->setValue(int(value)); break;
    }
}
