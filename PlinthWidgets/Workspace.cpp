#include "PlinthWidgets/Workspace.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

namespace Workspace {

bool isApplicationRunning(const QString& bundleIdentifier) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bundleIdentifier.isEmpty() || !bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(bundleIdentifier).value();
}

} // namespace Workspace
