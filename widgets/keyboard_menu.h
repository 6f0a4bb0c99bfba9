// Context menus from the keyboard: Shift+F10 and the Menu key open the context menu of a list or
// table as a right click does, at its current row. Only some platforms turn the Menu key into a
// context menu event, and none does so for Shift+F10, so the views handle both keys themselves.
#pragma once

class QAbstractScrollArea;

// Lets the keyboard open the context menu of `view` (one with a custom context menu). Calling
// it again for the same view changes nothing.
void EnableKeyboardContextMenu(QAbstractScrollArea* view);
