#include "platform/interprocess/BusConnectionWatch.h"

#include "support/TestSupport.h"

#include <QtDBus/QDBusMessage>

#include <gtest/gtest.h>

TEST(BusConnectionWatchTest, tellsOnceThatTheBusDroppedTheConnectionAndOnlyForThatConnection) {
    const QString name = QStringLiteral("dropped");
    QDBusConnection doomed = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    ASSERT_TRUE(doomed.isConnected()) << "runs on a private bus";
    int lost = 0;
    int othersLost = 0;
    BusConnectionWatch watch(doomed, [&] { ++lost; });
    BusConnectionWatch other(QDBusConnection::sessionBus(), [&] { ++othersLost; });

    // The bus drops the sender of a message above its limit.
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/example/velt/Test"), QStringLiteral("example.velt.Test"), QStringLiteral("Big"));
    signal << QString(40 << 20, QLatin1Char('x'));
    doomed.send(signal);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return lost > 0; }, 20000));
    EXPECT_FALSE(doomed.isConnected());
    TestSupport::spinFor(200);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(othersLost, 0);
    EXPECT_TRUE(QDBusConnection::sessionBus().isConnected());
    QDBusConnection::disconnectFromBus(name);
}
