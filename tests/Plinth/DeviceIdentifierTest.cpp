#include "Plinth/DeviceIdentifier.h"

#include <gtest/gtest.h>
#include <QtCore/QRegularExpression>

namespace {

using Interface = DeviceIdentifier::NetworkInterface;

const QString DigestOfAddress =
    QStringLiteral("f9687f1cd19daacf762df54d2874fa3e4463056f4aee5046107c7011e08053f2");
const QString DigestOfHost =
    QStringLiteral("c80cb283080a15df7c78360a7fd59c3f4e618732e33b206bb0343240c2cdf38b");
const QString DigestOfDefaultName =
    QStringLiteral("ec2746d32f9368cfa437c4708d81bdd3eda436d3e185fdd8ae413dad18b05018");

QByteArray address(const char* hex) {
    return QByteArray::fromHex(hex);
}

TEST(DeviceIdentifier, isStableAndHexadecimal) {
    const QString id = DeviceIdentifier::uniqueID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(DeviceIdentifier::uniqueID(), id);
    EXPECT_FALSE(DeviceIdentifier::name().isEmpty());
}

TEST(DeviceIdentifier, digestOfTheFirstRealInterfaceByName) {
    const QList<Interface> interfaces = {
        {QStringLiteral("wlan0"), address("aabbccddeeff"), false},
        {QStringLiteral("lo"), address("000000000000"), true},
        {QStringLiteral("docker0"), QByteArray(), false},
        {QStringLiteral("eth0"), address("112233445566"), false},
        {QStringLiteral("dummy0"), address("000000000000"), false},
    };
    // "11:22:33:44:55:66" hashed.
    EXPECT_EQ(DeviceIdentifier::uniqueID(interfaces, QStringLiteral("test-host")), DigestOfAddress);
}

TEST(DeviceIdentifier, hostNameStandsInWithoutAHardwareAddress) {
    const QList<Interface> loopbackOnly = {{QStringLiteral("lo"), address("010203040506"), true}};
    EXPECT_EQ(DeviceIdentifier::uniqueID(loopbackOnly, QStringLiteral("test-host")), DigestOfHost);
    EXPECT_EQ(DeviceIdentifier::uniqueID({}, QStringLiteral("test-host")), DigestOfHost);
    EXPECT_EQ(DeviceIdentifier::name(QString()), QStringLiteral("Default Device Name"));
    EXPECT_EQ(DeviceIdentifier::uniqueID({}, DeviceIdentifier::name(QString())), DigestOfDefaultName);
}

TEST(DeviceIdentifier, readsTheMachinesInterfaces) {
    const QList<Interface> interfaces = DeviceIdentifier::networkInterfaces();
    const auto loopback = std::find_if(interfaces.begin(), interfaces.end(),
                                       [](const Interface& i) { return i.name == QStringLiteral("lo"); });
    ASSERT_NE(loopback, interfaces.end());
    EXPECT_TRUE(loopback->isLoopback);
}

} // namespace
