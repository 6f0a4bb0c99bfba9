#include "widgets/keyboard_menu.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {

bool IsMenuKey(const QKeyEvent* key) {
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

// Where the menu appears: on the current row when it is in view, otherwise at the top left of
// the view, in viewport coordinates as a right click gives them.
QPoint MenuPosition(QAbstractScrollArea* view) {
    if (auto* items = qobject_cast<QAbstractItemView*>(view)) {
        const QModelIndex current = items->currentIndex();
        if (current.isValid()) {
            const QRect row = items->visualRect(current);
            if (row.isValid() && items->viewport()->rect().intersects(row))
                return QPoint(row.left() + 8, row.center().y());
        }
    }
    return QPoint(8, 8);
}

class KeyboardMenuFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* view = qobject_cast<QAbstractScrollArea*>(watched);
        if (!view) return false;
        if (event->type() == QEvent::KeyPress && IsMenuKey(static_cast<QKeyEvent*>(event))) {
            const QPoint at = MenuPosition(view);
            QContextMenuEvent menu(
                QContextMenuEvent::Keyboard, at, view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &menu);
            return true;
        }
        // The platform's own menu event for the Menu key comes beside the key press handled
        // above; let only one of the two open the menu.
        if (event->type() == QEvent::ContextMenu && event->spontaneous() &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
            return true;
        return false;
    }
};

}  // namespace

void EnableKeyboardContextMenu(QAbstractScrollArea* view) {
    static auto* filter = new KeyboardMenuFilter(qApp);
    view->installEventFilter(filter);  // installing twice keeps one filter
}
