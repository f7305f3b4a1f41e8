#include "platform/interprocess/DistributedNotificationCenter.h"

#include "dbus/SettleBus.h"

#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/test/Notifications");
const QString kInterface = QStringLiteral("test.Notifications");
const QString kSender = QStringLiteral("test.Sender");

// A connection of its own to the test's bus, gone with the object.
class Connection {
public:
    explicit Connection(const QString& name)
        : name(name), bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)),
          center(bus, kPath, kInterface) {}
    ~Connection() { QDBusConnection::disconnectFromBus(name); }

    QString name;
    QDBusConnection bus;
    DistributedNotificationCenter center;
};

} // namespace

TEST(DistributedNotificationCenterTest, onlyTheCurrentOwnerOfTheSendersNameIsHeardUntilTheObserverGoes) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
    Connection first(QStringLiteral("first"));
    Connection second(QStringLiteral("second"));
    ASSERT_TRUE(first.bus.registerService(kSender));
    const DistributedNotificationCenter center(QDBusConnection::sessionBus(), kPath, kInterface);
    int heard = 0;
    auto observer = center.addObserver(QStringLiteral("Updated"), kSender, [&] { ++heard; });

    auto postAndSettle = [&](Connection& from, const QString& member) {
        from.center.post(member);
        settleBus(from.bus, QDBusConnection::sessionBus());
    };
    postAndSettle(second, QStringLiteral("Updated"));
    EXPECT_EQ(heard, 0) << "a connection that does not own the name";
    postAndSettle(first, QStringLiteral("Other"));
    EXPECT_EQ(heard, 0) << "another member";
    postAndSettle(first, QStringLiteral("Updated"));
    EXPECT_EQ(heard, 1);

    // The name changes hands: the new owner is heard, the old one no longer.
    ASSERT_TRUE(first.bus.unregisterService(kSender));
    ASSERT_TRUE(second.bus.registerService(kSender));
    postAndSettle(first, QStringLiteral("Updated"));
    postAndSettle(second, QStringLiteral("Updated"));
    EXPECT_EQ(heard, 2);

    observer.reset();
    postAndSettle(second, QStringLiteral("Updated"));
    EXPECT_EQ(heard, 2);
}
