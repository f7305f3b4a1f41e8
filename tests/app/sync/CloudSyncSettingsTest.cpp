#include "app/Classes/sync/CloudSyncSettings.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/LockedKeychainStore.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/dispatch/BlockOperation.h"
#include "platform/dispatch/OperationQueue.h"

#include "team/TestKeyring.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <future>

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

// The password is read on the coordinator's serial queue: the caller goes on at once with the
// server and the user, and every cloud operation queued after finds the password. A password
// read for an account that another one replaced meanwhile is dropped.
TEST_F(CloudSyncSettingsTest, ThePasswordReachesTheDatabaseAheadOfEveryCloudOperation) {
    ASSERT_TRUE(settings.store(QStringLiteral("https://couch.example.org/"), QStringLiteral("anna"),
                               QStringLiteral("s3cret-pa55")));
    CloudKitCoordinator coordinator;
    OperationQueue& queue = coordinator.operationQueue();
    // Holds the serial queue until released, so that what the caller sees first can be told.
    auto hold = [&queue] {
        auto release = std::make_shared<std::promise<void>>();
        queue.addOperation(std::make_shared<BlockOperation>(
            [released = release->get_future().share()] { released.wait(); }));
        return release;
    };

    auto release = hold();
    CloudSyncSettings::apply(preferences, coordinator);
    const CloudServerConfiguration first = coordinator.container().configuration();
    EXPECT_EQ(first.serverURL, QUrl(QStringLiteral("https://couch.example.org/")));
    EXPECT_EQ(first.user, QStringLiteral("anna"));
    EXPECT_TRUE(first.password.isEmpty()) << "the keychain is asked on the queue, not by the caller";
    QString seen;
    queue.addOperation(std::make_shared<BlockOperation>(
        [&coordinator, &seen] { seen = coordinator.container().configuration().password; }));
    release->set_value();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(seen, QStringLiteral("s3cret-pa55"));

    release = hold();
    CloudSyncSettings::apply(preferences, coordinator);
    const CloudServerConfiguration other{QUrl(QStringLiteral("https://other.example.org/")),
                                         QStringLiteral("bo"),
                                         QStringLiteral("bo-pa55"),
                                         {}};
    coordinator.container().setConfiguration(other);
    release->set_value();
    queue.waitUntilAllOperationsAreFinished();
    const CloudServerConfiguration last = coordinator.container().configuration();
    EXPECT_EQ(last.user, QStringLiteral("bo"));
    EXPECT_EQ(last.password, QStringLiteral("bo-pa55")) << "anna's password never reaches bo's account";
}
