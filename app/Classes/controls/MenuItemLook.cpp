#include "app/Classes/controls/MenuItemLook.h"

#include <QtGui/QAction>

void MenuItemLook::applyTo(QAction& action) const {
    if (visible)
        action.setVisible(*visible);
    if (checked) {
        action.setCheckable(true);
        action.setChecked(*checked);
    }
    if (title)
        action.setText(*title);
}
