#include "app/Classes/controls/MainMenuItem.h"

#include <QtGui/QAction>

MainMenuItem mainMenuItemFromTag(int tag) {
    const bool known = (tag >= 101 && tag <= 102) || (tag >= 200 && tag <= 208) ||
                       (tag >= 300 && tag <= 312) || (tag >= 400 && tag <= 404) || (tag >= 500 && tag <= 504);
    return known ? static_cast<MainMenuItem>(tag) : MainMenuItem::none;
}

int menuItemTag(const QAction* item) {
    bool ok = false;
    const int tag = item ? item->data().toInt(&ok) : -1;
    return ok ? tag : -1;
}

bool isScreenCommand(MainMenuItem item) {
    const int tag = static_cast<int>(item);
    return (tag >= 300 && tag <= 312) || item == MainMenuItem::showTimes;
}
