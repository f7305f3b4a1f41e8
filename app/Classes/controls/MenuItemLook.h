#pragma once

#include <QtCore/QString>

#include <optional>

class QAction;

// What a screen's menu rules change on a menu item before its menu opens; unset fields leave
// the item as it is.
struct MenuItemLook {
    std::optional<bool> visible;
    std::optional<bool> checked;
    // Localised.
    std::optional<QString> title;

    // A set check mark makes the item checkable.
    void applyTo(QAction& action) const;
};
