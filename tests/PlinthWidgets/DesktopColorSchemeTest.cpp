#include "PlinthWidgets/DesktopColorScheme.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

QVariant portalValue(uint scheme) {
    // The portal answers with the value wrapped in one variant more than its signature says.
    return QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(scheme))));
}

// The desktop portal's settings interface, on a connection of its own of the test's
// private bus.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Without a scheme, reading it fails as on a portal that lacks the setting.
    explicit FakePortal(std::optional<uint> scheme)
        : m_scheme(scheme),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"))) {
        m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
        m_bus.registerService(kService);
    }
    ~FakePortal() override {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    void announce(const QString& nameSpace, const QString& key, uint scheme) {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(scheme));
        m_bus.send(signal);
    }

    int reads = 0;

public Q_SLOTS:
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        ++reads;
        if (nameSpace == QLatin1String("org.freedesktop.appearance") &&
            key == QLatin1String("color-scheme") && m_scheme)
            return QDBusVariant(portalValue(*m_scheme));
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("no such setting"));
        return {};
    }

private:
    std::optional<uint> m_scheme;
    QDBusConnection m_bus;
};

} // namespace

TEST(DesktopColorSchemeTest, ReadsThePortalAndFollowsItsSignal) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private session bus";
    FakePortal portal(1);
    DesktopColorScheme scheme;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return scheme.prefersDark(); }));
    EXPECT_EQ(portal.reads, 1);

    int changes = 0;
    QObject::connect(&scheme, &DesktopColorScheme::changed, [&] { ++changes; });
    // Other settings are not the colour scheme.
    portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    portal.announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2);
    // 2 prefers light; 0 has no preference, which is light too.
    portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !scheme.prefersDark(); }));
    EXPECT_EQ(changes, 1);
    portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return scheme.prefersDark(); }));
    portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !scheme.prefersDark(); }));
    EXPECT_EQ(changes, 3);
}

TEST(DesktopColorSchemeTest, IsLightUntilAPortalWithoutTheSettingSignalsOne) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    FakePortal portal(std::nullopt);
    DesktopColorScheme scheme;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return portal.reads == 1; }));
    EXPECT_FALSE(scheme.prefersDark());
    portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return scheme.prefersDark(); }));
}

#include "DesktopColorSchemeTest.moc"
