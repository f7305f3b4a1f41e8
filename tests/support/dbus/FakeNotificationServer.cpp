#include "dbus/FakeNotificationServer.h"

#include <QtDBus/QDBusMessage>

namespace {

const QString kConnection = QStringLiteral("fake-notification-server");
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

FakeNotificationServer::FakeNotificationServer(QStringList capabilities)
    : m_capabilities(std::move(capabilities)),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection)) {
    m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
    m_bus.registerService(kService);
}

FakeNotificationServer::~FakeNotificationServer() {
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(kConnection);
}

void FakeNotificationServer::invokeAction(uint id, const QString& actionKey) {
    send(QStringLiteral("ActionInvoked"), {id, actionKey});
}

void FakeNotificationServer::announceClosed(uint id, uint reason) {
    send(QStringLiteral("NotificationClosed"), {id, reason});
}

uint FakeNotificationServer::Notify(const QString& applicationName, uint replacesID, const QString& icon,
                                    const QString& summary, const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int expireTimeout) {
    const uint id = uint(shown.size()) + 1;
    shown.append({id, applicationName, summary, body, actions, hints, expireTimeout});
    return id;
}

void FakeNotificationServer::CloseNotification(uint id) {
    closed.append(id);
    announceClosed(id, 3);
}

QStringList FakeNotificationServer::GetCapabilities() {
    return m_capabilities;
}

void FakeNotificationServer::send(const QString& member, const QVariantList& arguments) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.Notifications"), member);
    signal.setArguments(arguments);
    m_bus.send(signal);
}
