#include "platform/session/LauncherEntryDockTile.h"

#include <QtDBus/QDBusMessage>

LauncherEntryDockTile::LauncherEntryDockTile(const QDBusConnection& bus, const QString& desktopFileName)
    : m_bus(bus), m_applicationURI(QStringLiteral("application://") + desktopFileName) {}

void LauncherEntryDockTile::setBadgeLabel(const std::optional<QString>& label) {
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/Velt3"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    const QVariantMap properties{{QStringLiteral("count"), qint64(label ? 1 : 0)},
                                 {QStringLiteral("count-visible"), label.has_value()}};
    update << m_applicationURI << properties;
    m_bus.send(update);
}
