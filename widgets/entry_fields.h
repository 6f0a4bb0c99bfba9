// The entry fields the tool windows build their forms from: whole-number fields with a range,
// read-only path fields filled by a browse button, push buttons with a hint, and the rows they
// are laid out in.
#pragma once

#include <QString>
#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// A whole-number field accepting minimum..maximum; typing outside the range is not possible.
QSpinBox* WholeNumberField(QWidget* parent, const char* name, int minimum, int maximum,
                           const QString& hint = QString());
// A field for any 32-bit value, starting at 1, as the 3D windows show line numbers.
QSpinBox* Int32Field(QWidget* parent, const char* name, const QString& hint);
// A bare spin box accepting minimum..maximum, as the small header dialogs use it: Qt's own look
// and width.
QSpinBox* NumberField(QWidget* parent, const char* name, int minimum, int maximum);
// A path that only a browse button fills. The whole path is kept, however long: a path cut to
// fit a field would name another file.
QLineEdit* PathField(QWidget* parent, const char* name, const QString& hint = QString());
// Puts a path into a path field with its end (the file name) in view and the whole path as the
// field's tooltip.
void ShowPath(QLineEdit* field, const QString& path);
// Empties a path field and its tooltip.
void ClearPath(QLineEdit* field);
QPushButton* HintedButton(QWidget* parent, const char* name, const QString& caption,
                          const QString& hint = QString());
// Any control given its object name and, when there is one, its hint as tooltip and status tip.
// In a namespace of its own, as some windows keep a Named of another shape: a window takes this
// one with `using named_controls::Named;`.
namespace named_controls {
template <typename Widget>
Widget* Named(Widget* widget, const char* name, const QString& hint = QString()) {
    widget->setObjectName(name);
    if (!hint.isEmpty()) {
        widget->setToolTip(hint);
        widget->setStatusTip(hint);
    }
    return widget;
}
}  // namespace named_controls
// A caption for a field; clicking it or its buddy's shortcut focuses the field.
QLabel* FieldLabel(QWidget* parent, const QString& caption, QWidget* field);
// Puts a captioned path field into row `row` of a grid: caption, field (the column that
// stretches), its browse button and, if given, the button after it. The keyboard passes over the
// field, which has nothing to type, from button to button.
void AddPathRow(QGridLayout* grid, int row, const QString& caption, QLineEdit* field,
                QPushButton* browse, QPushButton* extra = nullptr);
// The row of a window's commands (OK and Cancel, or Run, Help and Close), kept to the right.
QHBoxLayout* CommandRow(std::initializer_list<QWidget*> buttons);
