#include "app/SharedClasses/WidgetHostLauncher.h"

#include "platform/interprocess/SessionApplications.h"

#include <QtCore/QDir>
#include <QtDBus/QDBusMessage>

namespace WidgetHostLauncher {

std::optional<QString> openChooser(const QDBusConnection& bus, const QString& folder) {
    if (SessionApplications(bus).isApplicationRunning(serviceName())) {
        QDBusConnection connection(bus);
        if (connection.send(QDBusMessage::createMethodCall(serviceName(), objectPath(), serviceName(),
                                                           QStringLiteral("Choose"))))
            return std::nullopt;
        return connection.lastError().message();
    }
    return SessionApplications::launchApplication(QDir(folder).filePath(executableName()),
                                                  {QStringLiteral("--choose")});
}

} // namespace WidgetHostLauncher
