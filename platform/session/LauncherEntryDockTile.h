#pragma once

#include "platform/session/DockTile.h"

#include <QtDBus/QDBusConnection>

// The launcher icon of docks that follow the launcher entry signal
// (com.canonical.Unity.LauncherEntry); nothing happens where no dock listens. The signal
// carries a count, not a text: any label shows as the count 1.
class LauncherEntryDockTile : public DockTile {
public:
    // `desktopFileName` is the program's desktop entry, such as "Velt3.desktop".
    LauncherEntryDockTile(const QDBusConnection& bus, const QString& desktopFileName);

    void setBadgeLabel(const std::optional<QString>& label) override;

private:
    QDBusConnection m_bus;
    QString m_applicationURI;
};
