#include "platform/interprocess/SessionApplications.h"

#include <QtCore/QProcess>
#include <QtDBus/QDBusConnectionInterface>

SessionApplications::SessionApplications(const QDBusConnection& bus) : m_bus(bus) {}

bool SessionApplications::isApplicationRunning(const QString& identifier) const {
    const QDBusConnectionInterface* interface = m_bus.interface();
    return !identifier.isEmpty() && interface && interface->isServiceRegistered(identifier).value();
}

bool SessionApplications::registerApplication(const QString& identifier) {
    return m_bus.registerService(identifier);
}

std::optional<QString> SessionApplications::launchApplication(const QString& executablePath,
                                                              const QStringList& arguments) {
    QProcess process;
    process.setProgram(executablePath);
    process.setArguments(arguments);
    if (process.startDetached())
        return std::nullopt;
    return process.errorString();
}
