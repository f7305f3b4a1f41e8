#include "platform/interprocess/Workspace.h"

#include <QtCore/QProcess>
#include <QtDBus/QDBusConnectionInterface>

Workspace::Workspace(const QDBusConnection& bus) : m_bus(bus) {}

bool Workspace::isApplicationRunning(const QString& identifier) const {
    const QDBusConnectionInterface* interface = m_bus.interface();
    return interface && interface->isServiceRegistered(identifier).value();
}

bool Workspace::registerApplication(const QString& identifier) {
    return m_bus.registerService(identifier);
}

std::optional<QString> Workspace::launchApplication(const QString& executablePath) {
    QProcess process;
    process.setProgram(executablePath);
    if (process.startDetached())
        return std::nullopt;
    return process.errorString();
}
