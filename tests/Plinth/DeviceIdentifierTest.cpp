#include "Plinth/DeviceIdentifier.h"

#include "Plinth/Crypto.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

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

QString digestOf(const char* hex) {
    return Crypto::sha256(QString::fromLatin1(address(hex).toHex(':')));
}

class DeviceIdentifierTest : public ::testing::Test {
protected:
    QString choiceFile() const { return m_folder.filePath(QStringLiteral("Velt3/DeviceIdentifier")); }

    QTemporaryDir m_folder;
};

TEST_F(DeviceIdentifierTest, isStableAndHexadecimal) {
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_folder.path().toUtf8());
    const QString id = DeviceIdentifier::uniqueID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(DeviceIdentifier::uniqueID(), id);
    EXPECT_FALSE(DeviceIdentifier::name().isEmpty());
    qputenv("XDG_DATA_HOME", previous);
}

TEST_F(DeviceIdentifierTest, digestOfTheFirstRealInterfaceByName) {
    const QList<Interface> interfaces = {
        {QStringLiteral("wlan0"), address("aabbccddeeff"), false},
        {QStringLiteral("lo"), address("000000000000"), true},
        {QStringLiteral("docker0"), QByteArray(), false},
        {QStringLiteral("eth0"), address("112233445566"), false},
        {QStringLiteral("dummy0"), address("000000000000"), false},
    };
    // "11:22:33:44:55:66" hashed.
    EXPECT_EQ(DeviceIdentifier::uniqueID(interfaces, QStringLiteral("test-host"), choiceFile()),
              DigestOfAddress);
}

struct ChoiceCase {
    const char* name;
    QList<Interface> interfaces;
    const char* chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceIdentifierChoice : public DeviceIdentifierTest,
                               public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DeviceIdentifierChoice, prefersTheInterfacesThatStay) {
    EXPECT_EQ(DeviceIdentifier::uniqueID(GetParam().interfaces, QStringLiteral("test-host"), choiceFile()),
              digestOf(GetParam().chosen));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceIdentifierChoice,
    ::testing::Values(ChoiceCase{"ContainerBridgesSortingFirstAreSkipped",
                                 {{QStringLiteral("br-5f2a"), address("0242ac110001"), false, false, false},
                                  {QStringLiteral("docker0"), address("0242ac110002"), false, false, false},
                                  {QStringLiteral("enp3s0"), address("112233445566"), false, true, false},
                                  {QStringLiteral("wlp2s0"), address("aabbccddeeff"), false, true, false}},
                                 "112233445566"},
                      ChoiceCase{"TheDefaultRouteComesFirst",
                                 {{QStringLiteral("enp3s0"), address("112233445566"), false, true, false},
                                  {QStringLiteral("wlp2s0"), address("aabbccddeeff"), false, true, true}},
                                 "aabbccddeeff"},
                      ChoiceCase{"WithoutPhysicalInterfacesTheDefaultRouteDecides",
                                 {{QStringLiteral("br-5f2a"), address("0242ac110001"), false, false, false},
                                  {QStringLiteral("eth0"), address("0242ac110003"), false, false, true}},
                                 "0242ac110003"},
                      ChoiceCase{"ALoopbackWithTheDefaultRouteDoesNotCount",
                                 {{QStringLiteral("lo"), address("010203040506"), true, false, true},
                                  {QStringLiteral("wlp2s0"), address("aabbccddeeff"), false, true, false}},
                                 "aabbccddeeff"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceIdentifierTest, staysWithTheChosenInterfaceWhileItIsThere) {
    const Interface wired{QStringLiteral("enp3s0"), address("112233445566"), false, true, false};
    const Interface wireless{QStringLiteral("wlp2s0"), address("aabbccddeeff"), false, true, true};
    const Interface bridge{QStringLiteral("br-5f2a"), address("0242ac110001"), false, false, false};
    const QString host = QStringLiteral("test-host");
    EXPECT_EQ(DeviceIdentifier::uniqueID({wired, wireless}, host, choiceFile()), digestOf("aabbccddeeff"));

    // The next launch: now the wired network carries the default route, and a bridge came.
    Interface routedWired = wired;
    routedWired.carriesDefaultRoute = true;
    Interface unroutedWireless = wireless;
    unroutedWireless.carriesDefaultRoute = false;
    EXPECT_EQ(DeviceIdentifier::uniqueID({bridge, routedWired, unroutedWireless}, host, choiceFile()),
              digestOf("aabbccddeeff"));

    // Once the chosen interface is gone, another is chosen and kept.
    EXPECT_EQ(DeviceIdentifier::uniqueID({bridge, routedWired}, host, choiceFile()),
              digestOf("112233445566"));
    EXPECT_EQ(DeviceIdentifier::uniqueID({bridge, routedWired, unroutedWireless}, host, choiceFile()),
              digestOf("112233445566"));
    // Only the digest is kept, never the address.
    EXPECT_EQ(TestSupport::readFile(choiceFile()).trimmed(), digestOf("112233445566").toLatin1());
}

TEST_F(DeviceIdentifierTest, hostNameStandsInWithoutAHardwareAddress) {
    const QList<Interface> loopbackOnly = {{QStringLiteral("lo"), address("010203040506"), true}};
    EXPECT_EQ(DeviceIdentifier::uniqueID(loopbackOnly, QStringLiteral("test-host"), choiceFile()),
              DigestOfHost);
    EXPECT_EQ(DeviceIdentifier::uniqueID({}, QStringLiteral("test-host"), choiceFile()), DigestOfHost);
    EXPECT_EQ(DeviceIdentifier::name(QString()), QStringLiteral("Default Device Name"));
    EXPECT_EQ(DeviceIdentifier::uniqueID({}, DeviceIdentifier::name(QString()), choiceFile()),
              DigestOfDefaultName);
}

TEST(DeviceIdentifier, readsTheMachinesInterfaces) {
    const QList<Interface> interfaces = DeviceIdentifier::networkInterfaces();
    const auto loopback = std::find_if(interfaces.begin(), interfaces.end(),
                                       [](const Interface& i) { return i.name == QStringLiteral("lo"); });
    ASSERT_NE(loopback, interfaces.end());
    EXPECT_TRUE(loopback->isLoopback);
    EXPECT_FALSE(loopback->isPhysical);
}

TEST(DeviceIdentifier, findsTheDefaultRoutesInTheKernelsTables) {
    const QByteArray ipv4 =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "wlp2s0\t00000000\t0102A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
        "wlp2s0\t0002A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"
        "br-5f2a\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
        // A default route that is down does not count.
        "enp3s0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
    const QByteArray ipv6 = "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
                            "00000000000000000000000000000000 00000100 00000001 00000000 00000001   enp3s0\n"
                            "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                            "fe800000000000000000000000000001 00000400 00000002 00000000 00000003   wwan0\n";
    EXPECT_EQ(DeviceIdentifier::defaultRouteInterfaces(ipv4, ipv6),
              (QStringList{QStringLiteral("wlp2s0"), QStringLiteral("wwan0")}));
    EXPECT_TRUE(DeviceIdentifier::defaultRouteInterfaces("", "").isEmpty());
}

} // namespace
