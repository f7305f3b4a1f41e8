#include "platform/interprocess/BusMessageSize.h"

#include "support/TestSupport.h"

#include <QtCore/QStringList>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

#include <gtest/gtest.h>

TEST(BusMessageSizeTest, aBodyTakesItsValuesWithTheWireFormatsPadding) {
    struct Case {
        const char* sentence;
        QList<QVariant> arguments;
        qint64 bytes;
    };
    const Case cases[] = {
        {"a 32-bit number takes 4 bytes", {42}, 4},
        {"a truth value takes 4 bytes", {true}, 4},
        {"a text takes its length, its UTF-8 bytes and a zero", {QStringLiteral("abc")}, 8},
        {"an accented letter is two bytes, an emoji four", {QStringLiteral("é😀")}, 4 + 2 + 4 + 1},
        {"a number after a byte starts on its boundary", {QVariant::fromValue<uchar>(1), 7}, 8},
        {"a double after a text starts on the next 8", {QStringLiteral("a"), 1.5}, 16},
        {"bytes take their length and themselves", {QByteArray("xyz")}, 7},
        {"an empty map still pads to its entries' boundary", {QVariantMap()}, 8},
        {"a map entry: key, signature, value", {QVariantMap{{"k", 1}}}, 24},
        {"a list of variants", {QVariantList{QStringLiteral("x")}}, 14},
        {"a list of texts", {QStringList{QStringLiteral("ab"), QStringLiteral("c")}}, 18},
        {"a map in a map", {QVariantMap{{"m", QVariantMap()}}}, 32},
        {"a D-Bus variant", {QVariant::fromValue(QDBusVariant(5))}, 8},
        {"object paths", {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath("/a")})}, 11},
        {"an intent's answer: its code, then its values", {4, QVariantMap{{"totalCount", 0}}}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(BusMessageSize::bodySize(c.arguments), c.bytes);
    }
}

TEST(BusMessageSizeTest, aBodyAtTheLimitReachesTheBusAndOnePastTheBussOwnLimitCostsTheConnection) {
    const auto sendAndPing = [](const QString& connectionName, qint64 bodyBytes) {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        // A text's body is its length, its bytes and a zero.
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/example/velt/Test"), QStringLiteral("example.velt.Test"), QStringLiteral("Big"));
        signal << QString(bodyBytes - 5, QLatin1Char('x'));
        EXPECT_EQ(BusMessageSize::bodySize(signal.arguments()), bodyBytes);
        bus.send(signal);
        // Answered only while the bus keeps the connection.
        const bool kept =
            bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")).value();
        QDBusConnection::disconnectFromBus(connectionName);
        return kept;
    };
    EXPECT_TRUE(sendAndPing(QStringLiteral("at the limit"), BusMessageSize::maximumBody));
    EXPECT_FALSE(sendAndPing(QStringLiteral("past the limit"), BusMessageSize::maximumMessage + 1))
        << "the test's bus keeps the daemon's own limit";
}
