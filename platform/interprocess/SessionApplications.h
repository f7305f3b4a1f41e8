#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>

#include <optional>

// The program's own running processes as a session bus knows them: each owns a well-known
// bus name equal to its identifier while it runs. Starts programs as well.
class SessionApplications {
public:
    explicit SessionApplications(const QDBusConnection& bus);

    // True when some process owns the identifier's name; no side effect.
    bool isApplicationRunning(const QString& identifier) const;
    // Claims the identifier's name for this process; false when another process holds it.
    bool registerApplication(const QString& identifier);

    // Starts the executable detached from this process. The reason when it could not be started.
    static std::optional<QString> launchApplication(const QString& executablePath,
                                                    const QStringList& arguments = {});

private:
    QDBusConnection m_bus;
};
