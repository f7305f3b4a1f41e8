#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>

// The desktop's notification service (org.freedesktop.Notifications) on a connection of
// its own to the test's private session bus: it records what it is asked to show and close,
// and presses buttons for the user.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id = 0;
        QString applicationName;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    explicit FakeNotificationServer(QStringList capabilities = {QStringLiteral("actions"),
                                                                QStringLiteral("body")});
    ~FakeNotificationServer() override;

    // The user presses a button, or the service closes a notification (reason 2: dismissed).
    void invokeAction(uint id, const QString& actionKey);
    void announceClosed(uint id, uint reason = 2);

    QList<Shown> shown;
    QList<uint> closed;

public Q_SLOTS:
    uint Notify(const QString& applicationName, uint replacesID, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

private:
    void send(const QString& member, const QVariantList& arguments);

    QStringList m_capabilities;
    QDBusConnection m_bus;
};
