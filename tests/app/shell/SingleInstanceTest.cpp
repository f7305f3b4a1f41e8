#include "app/Classes/shell/SingleInstance.h"

#include "support/TestSupport.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <gtest/gtest.h>

namespace {

constexpr const char* kName = "example.velt.Velt3-test";

// A second process's view of the bus: a connection of its own.
QDBusConnection secondConnection() {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second start"));
}

} // namespace

TEST(SingleInstanceTest, aSecondStartHandsItsURLsToTheFirstAndEnds) {
    auto first = std::make_unique<SingleInstance>(QDBusConnection::sessionBus(), QString::fromLatin1(kName));
    ASSERT_TRUE(first->registerInstance()) << "the private session bus of the test";
    QStringList heard;
    first->openHandler = [&](const QString& url) { heard << url; };
    first->activateHandler = [&] { heard << QStringLiteral("activate"); };
    first->quitHandler = [&] { heard << QStringLiteral("quit"); };

    SingleInstance second(secondConnection(), QString::fromLatin1(kName));
    EXPECT_FALSE(second.registerInstance());
    EXPECT_TRUE(second.handOver(
        {QStringLiteral("--verbose"), QStringLiteral("velt://projects/p-1"), QStringLiteral("velt://team")}));
    EXPECT_TRUE(second.handOver({}));
    EXPECT_EQ(heard, (QStringList{"velt://projects/p-1", "velt://team", "activate"}));

    // Its bus name also lets the session ask it to quit.
    QDBusConnection bus = secondConnection();
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(QString::fromLatin1(kName), SingleInstance::objectPath(),
                                                SingleInstance::interfaceName(), QStringLiteral("Quit")),
                 QDBus::BlockWithGui);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(heard.last(), QStringLiteral("quit"));

    // Once the first has ended, the next start is the first again.
    first.reset();
    EXPECT_TRUE(second.registerInstance());
    SingleInstance third(QDBusConnection::sessionBus(), QString::fromLatin1(kName));
    EXPECT_FALSE(third.registerInstance());
}

TEST(SingleInstanceTest, aHotKeyCommandGoesToTheFirstInPlaceOfShowingItsWindow) {
    SingleInstance first(QDBusConnection::sessionBus(), QString::fromLatin1(kName));
    ASSERT_TRUE(first.registerInstance());
    QStringList heard;
    first.openHandler = [&](const QString& url) { heard << url; };
    first.activateHandler = [&] { heard << QStringLiteral("activate"); };
    first.hotkeyHandler = [&](const QString& name) { heard << QStringLiteral("hot key ") + name; };

    SingleInstance second(secondConnection(), QString::fromLatin1(kName));
    EXPECT_TRUE(second.handOver({QStringLiteral("--hotkey"), QStringLiteral("notes")}));
    EXPECT_TRUE(
        second.handOver({QStringLiteral("velt://team"), QStringLiteral("--hotkey"), QStringLiteral("menu")}));
    // The name is the option's value, not a URL.
    EXPECT_EQ(heard, (QStringList{"hot key notes", "hot key menu", "velt://team"}));
}

TEST(SingleInstanceTest, aStartWithoutAnyoneAnsweringCannotHandOver) {
    SingleInstance lone(secondConnection(), QStringLiteral("example.velt.Velt3-nobody"));
    EXPECT_FALSE(lone.handOver({QStringLiteral("velt://team")}));
}

TEST(SingleInstanceTest, theRunningProcessHearsWhenItsConnectionIsLostAndTheNextStartIsTheFirst) {
    const QString connectionName = QStringLiteral("dropped start");
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    int lost = 0;
    {
        SingleInstance first(bus, QString::fromLatin1(kName));
        first.lostHandler = [&] { ++lost; };
        ASSERT_TRUE(first.registerInstance());
        // The bus drops the sender of a message above its limit.
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/example/velt/Test"), QStringLiteral("example.velt.Test"), QStringLiteral("Big"));
        signal << QString(40 << 20, QLatin1Char('x'));
        bus.send(signal);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return lost > 0; }, 20000));
        EXPECT_EQ(lost, 1);
        SingleInstance next(secondConnection(), QString::fromLatin1(kName));
        EXPECT_TRUE(next.registerInstance()) << "the name went with the connection";
    }
    QDBusConnection::disconnectFromBus(connectionName);
}
