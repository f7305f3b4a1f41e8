#include "platform/session/LauncherEntryDockTile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

namespace {

// A dock that listens to every launcher entry update on the bus.
class Dock : public QObject {
    Q_OBJECT
public:
    struct Update {
        QString application;
        QVariantMap properties;
    };
    QList<Update> updates;

public Q_SLOTS:
    void update(const QString& application, const QVariantMap& properties) {
        updates.append({application, properties});
    }
};

} // namespace

TEST(LauncherEntryDockTileTest, ABadgeShowsAsACountOnTheProgramsLauncherEntry) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
    QDBusConnection dockBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("dock"));
    Dock dock;
    ASSERT_TRUE(dockBus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), &dock, SLOT(update(QString, QVariantMap))));

    LauncherEntryDockTile tile(QDBusConnection::sessionBus(), QStringLiteral("Velt3.desktop"));
    tile.setBadgeLabel(QStringLiteral("●"));
    tile.setBadgeLabel(std::nullopt);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dock.updates.size() == 2; }));
    EXPECT_EQ(dock.updates[0].application, QStringLiteral("application://Velt3.desktop"));
    EXPECT_EQ(dock.updates[0].properties.value(QStringLiteral("count")).toLongLong(), 1);
    EXPECT_TRUE(dock.updates[0].properties.value(QStringLiteral("count-visible")).toBool());
    EXPECT_FALSE(dock.updates[1].properties.value(QStringLiteral("count-visible")).toBool());
    QDBusConnection::disconnectFromBus(QStringLiteral("dock"));
}

#include "LauncherEntryDockTileTest.moc"
