#include "PlinthWidgets/Workspace.h"

#include "platform/interprocess/SessionApplications.h"

namespace Workspace {

bool isApplicationRunning(const QString& bundleIdentifier) {
    return SessionApplications(QDBusConnection::sessionBus()).isApplicationRunning(bundleIdentifier);
}

} // namespace Workspace
