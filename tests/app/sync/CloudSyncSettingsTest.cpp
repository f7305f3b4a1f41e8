#include "app/Classes/sync/CloudSyncSettings.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/LockedKeychainStore.h"

#include "team/TestKeyring.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

// The settings in a temporary file and the keychain of the test's own.
class CloudSyncSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(keyring.failure().isEmpty()) << keyring.failure().toStdString(); }

    TestKeyring keyring;
    QTemporaryDir folder;
    LocalPreferences preferences{UserDefaults(folder.filePath(QStringLiteral("defaults.ini")))};
    LockedKeychainStore keychain{QStringLiteral("example.velt.Velt3.")};
    CloudSyncSettings settings{preferences, keychain};
};

TEST_F(CloudSyncSettingsTest, ThePasswordGoesToTheKeychainAndNeverIntoTheSettingsFile) {
    ASSERT_TRUE(settings.store(QStringLiteral(" https://couch.example.org:6984/ "), QStringLiteral("anna"),
                               QStringLiteral("s3cret-pa55")));
    const CloudServerConfiguration configuration = settings.configuration();
    EXPECT_EQ(configuration.serverURL, QUrl(QStringLiteral("https://couch.example.org:6984/")));
    EXPECT_EQ(configuration.user, QStringLiteral("anna"));
    EXPECT_EQ(configuration.password, QStringLiteral("s3cret-pa55"));
    EXPECT_EQ(keychain.get(QStringLiteral("CloudSyncPassword")), QStringLiteral("s3cret-pa55"));
    const QByteArray file = TestSupport::readFile(folder.filePath(QStringLiteral("defaults.ini")));
    EXPECT_TRUE(file.contains("couch.example.org"));
    EXPECT_FALSE(file.contains("s3cret-pa55"));

    ASSERT_TRUE(settings.store(QStringLiteral("https://couch.example.org/"), QStringLiteral("anna"), {}));
    EXPECT_TRUE(settings.configuration().password.isEmpty());
}

TEST_F(CloudSyncSettingsTest, ThePasswordTravelsOnlyOverHttpsOrToThisMachine) {
    const struct {
        const char* address;
        bool server;
    } cases[] = {
        {"", false},
        {"file:///etc/passwd", false},
        {"couch.example.org", false},
        {"ftp://couch.example.org/", false},
        {"http://couch.example.org:5984/", false},
        {"http://192.168.1.20:5984/", false},
        {"https://couch.example.org/", true},
        {"http://127.0.0.1:5984", true},
        {"http://localhost:5984", true},
        {"http://[::1]:5984", true},
    };
    for (const auto& c : cases) {
        settings.store(QLatin1String(c.address), QStringLiteral("anna"), {});
        EXPECT_EQ(settings.configuration().isConfigured(), c.server) << c.address;
    }
}
