/*
 * Builds the entry controls that the tool windows' forms use: three kinds of spin box, read-only
 * path fields whose tooltip holds the whole path, hinted buttons, labels with buddies, and the
 * grid rows and command rows these go in. Each function makes and configures one widget or layout
 * and returns it, parented to the given parent where one is passed.
 */
#include "widgets/entry_fields.h"

#include <limits>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Numbers as the user types them, without group separators (Qt's own text adds them to the
// lowest 32-bit value alone, where its magnitude overflows).
class WholeNumberSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // QString::number writes only digits and a leading minus sign, never group separators, so the
    // shown text matches what is typed.
    QString textFromValue(int value) const override { return QString::number(value); }
};
}  // namespace

QSpinBox* Int32Field(QWidget* parent, const char* name, const QString& hint) {
    auto* field = named_controls::Named(new QSpinBox(parent), name, hint);
    // The full int range, so any 32-bit value can be entered.
    field->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    field->setGroupSeparatorShown(false);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setValue(1);
    return field;
}

QSpinBox* WholeNumberField(QWidget* parent, const char* name, int minimum, int maximum,
                           const QString& hint) {
    auto* field = new WholeNumberSpinBox(parent);
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    field->setAlignment(Qt::AlignRight);
    // Holding an arrow key or button steps faster the longer it is held, which helps over wide
    // ranges.
    field->setAccelerated(true);
    // Wide enough for any 32-bit value, so no number is ever shown cut off.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance("-2147483648") + 40);
    if (!hint.isEmpty()) {
        field->setToolTip(hint);
        field->setStatusTip(hint);
    }
    return field;
}

QSpinBox* NumberField(QWidget* parent, const char* name, int minimum, int maximum) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    return field;
}

QLineEdit* PathField(QWidget* parent, const char* name, const QString& hint) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    // The field is read-only, so its text changes only through ShowPath and ClearPath.
    field->setReadOnly(true);
    field->setMinimumWidth(320);
    if (!hint.isEmpty()) {
        field->setToolTip(hint);
        field->setStatusTip(hint);
    }
    return field;
}

void ShowPath(QLineEdit* field, const QString& path) {
    field->setText(path);
    // A line edit scrolls to keep its cursor visible; placing the cursor after the last character
    // brings the end of a long path into view.
    field->setCursorPosition(int(path.size()));
    // The tooltip holds the whole path, since the field may show only its end.
    field->setToolTip(path);
}

void ClearPath(QLineEdit* field) {
    field->clear();
    field->setToolTip(QString());
}

QPushButton* HintedButton(QWidget* parent, const char* name, const QString& caption,
                          const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (!hint.isEmpty()) {
        button->setToolTip(hint);
        button->setStatusTip(hint);
    }
    return button;
}

QLabel* FieldLabel(QWidget* parent, const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, parent);
    // As the buddy, the field gets focus when the label's mnemonic is used.
    label->setBuddy(field);
    return label;
}

void AddPathRow(QGridLayout* grid, int row, const QString& caption, QLineEdit* field,
                QPushButton* browse, QPushButton* extra) {
    grid->addWidget(FieldLabel(field->parentWidget(), caption, field), row, 0);
    grid->addWidget(field, row, 1);
    // ClickFocus keeps the field out of the Tab order but still lets a click focus it.
    field->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(browse, row, 2);
    if (extra) grid->addWidget(extra, row, 3);
    // Column 1 takes all spare width; each row sets the same value again.
    grid->setColumnStretch(1, 1);
}

QHBoxLayout* CommandRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge.
    row->addStretch();
    for (QWidget* button : buttons) row->addWidget(button);
    return row;
}
