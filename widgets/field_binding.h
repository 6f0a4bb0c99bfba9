// Binds a window's controls to its tool's field table (core/tool_fields.h): each control is
// made, named, ranged and hinted from its field, one call per control; the window's Settings()
// reads the controls into a table over its settings struct, and its reset shows the values of a
// table over a default-constructed one. The window keeps its own layout and captions' places.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/tool_fields.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QWidget;

class TFieldBinding {
public:
    // How a whole-number field looks: a bare spin box (a byte position), an entry field
    // (WholeNumberField) or a field for any 32-bit value (Int32Field).
    enum class Look { Plain, Entry, Int32 };

    // A spin box of a Whole field, a double spin box of a Real field, a list of a Format field's
    // formats, a check box of a Switch field: named after the field's control, with its range or
    // list and its hint, showing the field's value. `field` is looked up by option in `fields`.
    QSpinBox* wholeField(QWidget* parent, const ToolFields& fields, const std::string& option,
                         Look look = Look::Plain);
    QDoubleSpinBox* realField(QWidget* parent, const ToolFields& fields, const std::string& option,
                              int decimals);
    QComboBox* formatField(QWidget* parent, const ToolFields& fields, const std::string& option);
    QCheckBox* switchField(QWidget* parent, const ToolFields& fields, const std::string& option);
    // The field's caption as a label that focuses the control.
    QLabel* label(QWidget* parent, const ToolFields& fields, const std::string& option) const;

    QWidget* control(const std::string& option) const;
    // Puts the values the table's targets hold into the bound controls (a reset: the table over
    // a default-constructed struct).
    void show(const ToolFields& values) const;
    // Writes the bound controls' values into the table's targets.
    void read(const ToolFields& into) const;

private:
    void bind(const std::string& option, QWidget* control) {
        controls_.emplace_back(option, control);
    }
    std::vector<std::pair<std::string, QWidget*>> controls_;
};
