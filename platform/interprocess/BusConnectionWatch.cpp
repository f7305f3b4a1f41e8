#include "platform/interprocess/BusConnectionWatch.h"

#include <utility>

namespace {

// The signal the D-Bus library itself delivers on its connection when it ends.
const QString kLocalPath = QStringLiteral("/org/freedesktop/DBus/Local");
const QString kLocalInterface = QStringLiteral("org.freedesktop.DBus.Local");
const QString kDisconnected = QStringLiteral("Disconnected");

} // namespace

BusConnectionWatch::BusConnectionWatch(const QDBusConnection& bus, std::function<void()> lost)
    : m_bus(bus), m_lost(std::move(lost)) {
    m_bus.connect(QString(), kLocalPath, kLocalInterface, kDisconnected, this, SLOT(disconnected()));
}

BusConnectionWatch::~BusConnectionWatch() {
    m_bus.disconnect(QString(), kLocalPath, kLocalInterface, kDisconnected, this, SLOT(disconnected()));
}

void BusConnectionWatch::disconnected() {
    if (const std::function<void()> lost = std::exchange(m_lost, {}))
        lost();
}

void BusConnectionWatch::keepFailedChecksFromAborting() {
    if (!qEnvironmentVariableIsSet("DBUS_FATAL_WARNINGS"))
        qputenv("DBUS_FATAL_WARNINGS", "0");
}
