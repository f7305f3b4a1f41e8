#pragma once

#include <QtCore/QString>

#include <optional>

// The program's icon in the dock or launcher.
class DockTile {
public:
    virtual ~DockTile() = default;
    // Shows a short label on the icon; none takes it away.
    virtual void setBadgeLabel(const std::optional<QString>& label) = 0;
};
