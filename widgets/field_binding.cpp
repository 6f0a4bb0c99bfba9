/*
 * Builds tool-window controls from ToolField entries and keeps a list of (option, control) pairs,
 * so that show and read can later move values between the controls and a field table. Each field
 * kind has one control type: Whole uses QSpinBox, Real uses QDoubleSpinBox, Switch uses QCheckBox
 * and Format uses QComboBox. ShowValue and ReadValue cast the control by the field's kind. Each
 * factory looks the field up, makes the control, shows the field's current value and binds the
 * control. show and read look each bound option up in the table they are given, so that table
 * needs fields of the same kinds under the same options.
 */
#include "widgets/field_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <climits>

#include "widgets/entry_fields.h"
#include "widgets/header_word_control.h"

using named_controls::Named;

namespace {

// Clamps a double limit to int before it reaches a spin box: 1e12 becomes INT_MAX, -1e12 becomes
// INT_MIN, and 7.9 truncates to 7.
int WholeLimit(double value) {
    return value <= double(INT_MIN) ? INT_MIN : value >= double(INT_MAX) ? INT_MAX : int(value);
}

void ShowValue(QWidget* control, const ToolField& field) {
    switch (field.kind) {
        case ToolField::Kind::Whole: static_cast<QSpinBox*>(control)->setValue(*field.whole); break;
        case ToolField::Kind::Real:
            // A Real field targets either a double or a float; a non-null real pointer selects the
            // double.
            static_cast<QDoubleSpinBox*>(control)->setValue(field.real ? *field.real
                                                                       : double(*field.single));
            break;
        case ToolField::Kind::Switch:
            static_cast<QCheckBox*>(control)->setChecked(*field.flag);
            break;
        case ToolField::Kind::Format: {
            auto* combo = static_cast<QComboBox*>(control);
            // When ShowFormatInCombo reports failure, the first entry is shown instead.
            if (!ShowFormatInCombo(combo, *field.format)) combo->setCurrentIndex(0);
            break;
        }
    }
}

void ReadValue(const QWidget* control, const ToolField& field) {
    switch (field.kind) {
        case ToolField::Kind::Whole:
            *field.whole = static_cast<const QSpinBox*>(control)->value();
            break;
        case ToolField::Kind::Real:
            if (field.real)
                *field.real = static_cast<const QDoubleSpinBox*>(control)->value();
            else
                *field.single = float(static_cast<const QDoubleSpinBox*>(control)->value());
            break;
        case ToolField::Kind::Switch:
            *field.flag = static_cast<const QCheckBox*>(control)->isChecked();
            break;
        case ToolField::Kind::Format:
            *field.format = FormatInCombo(static_cast<const QComboBox*>(control));
            break;
    }
}

}  // namespace

QSpinBox* TFieldBinding::wholeField(QWidget* parent, const ToolFields& fields,
                                    const std::string& option, Look look) {
    const ToolField& field = FieldNamed(fields, option);
    const QString hint = QString::fromStdString(field.hint);
    // The limits are clamped once here and then used as the range for every look.
    const int minimum = WholeLimit(field.minimum), maximum = WholeLimit(field.maximum);
    QSpinBox* box = nullptr;
    switch (look) {
        case Look::Plain: box = Named(new QSpinBox(parent), field.control.c_str(), hint); break;
        case Look::Entry:
            box = WholeNumberField(parent, field.control.c_str(), minimum, maximum, hint);
            break;
        case Look::Int32: box = Int32Field(parent, field.control.c_str(), hint); break;
    }
    // The range is set again for every look: it overrides Int32Field's full range and gives a
    // Plain box its range. It comes before ShowValue, because a QSpinBox clamps to its range,
    // 0..99 by default.
    box->setRange(minimum, maximum);
    ShowValue(box, field);
    // bind records field.option, the table's own option string, under which show and read look the
    // field up.
    bind(field.option, box);
    return box;
}

QDoubleSpinBox* TFieldBinding::realField(QWidget* parent, const ToolFields& fields,
                                         const std::string& option, int decimals) {
    const ToolField& field = FieldNamed(fields, option);
    auto* box = Named(
        new QDoubleSpinBox(parent), field.control.c_str(), QString::fromStdString(field.hint));
    box->setDecimals(decimals);
    // The range is set before ShowValue, since a QDoubleSpinBox clamps to its range, 0..99.99 by
    // default.
    box->setRange(field.minimum, field.maximum);
    ShowValue(box, field);
    bind(field.option, box);
    return box;
}

QComboBox* TFieldBinding::formatField(QWidget* parent, const ToolFields& fields,
                                      const std::string& option) {
    const ToolField& field = FieldNamed(fields, option);
    QComboBox* combo = HeaderFormatCombo(parent,
                                         field.control.c_str(),
                                         field.formats,
                                         QString::fromStdString(field.hint),
                                         field.longFormatTexts);
    ShowValue(combo, field);
    bind(field.option, combo);
    return combo;
}

QCheckBox* TFieldBinding::switchField(QWidget* parent, const ToolFields& fields,
                                      const std::string& option) {
    const ToolField& field = FieldNamed(fields, option);
    auto* box = Named(new QCheckBox(QString::fromStdString(field.caption), parent),
                      field.control.c_str(),
                      QString::fromStdString(field.hint));
    ShowValue(box, field);
    bind(field.option, box);
    return box;
}

QLabel* TFieldBinding::label(QWidget* parent, const ToolFields& fields,
                             const std::string& option) const {
    const ToolField& field = FieldNamed(fields, option);
    // The buddy is the control already bound under this option. label therefore has to be called
    // after that control is made; otherwise no control is found.
    return FieldLabel(parent, QString::fromStdString(field.caption), control(field.option));
}

QWidget* TFieldBinding::control(const std::string& option) const {
    // This is a linear search: the first control bound under an option is returned, or nullptr
    // when none is.
    for (const auto& [name, widget] : controls_)
        if (name == option) return widget;
    return nullptr;
}

void TFieldBinding::show(const ToolFields& values) const {
    // Each control's value comes from the field named by its option in values.
    for (const auto& [name, widget] : controls_) ShowValue(widget, FieldNamed(values, name));
}

void TFieldBinding::read(const ToolFields& into) const {
    for (const auto& [name, widget] : controls_) ReadValue(widget, FieldNamed(into, name));
}
