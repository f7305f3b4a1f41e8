#include "app/Classes/team/LockedKeychainStore.h"

#include "team/TestKeyring.h"

#include <gtest/gtest.h>
#include <QtCore/QThread>

#include <memory>
#include <vector>

namespace {

class LockedKeychainStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(keyring.failure().toStdString(), ""); }

    TestKeyring keyring;
};

TEST_F(LockedKeychainStoreTest, itemsAreNamedByPrefixAndKeyAndOutliveTheStore) {
    {
        LockedKeychainStore tokens(QStringLiteral("example.velt.Velt3."));
        ASSERT_TRUE(tokens.set(QByteArray("{\"accessToken\": \"a\"}"), QStringLiteral("Team")));
        EXPECT_EQ(tokens.lastResultCode(), 0);
    }
    LockedKeychainStore tokens(QStringLiteral("example.velt.Velt3."));
    EXPECT_EQ(tokens.getData(QStringLiteral("Team")), QByteArray("{\"accessToken\": \"a\"}"));

    LockedKeychainStore plugins(QStringLiteral("example.velt.Velt3.Plugin."));
    EXPECT_EQ(plugins.getData(QStringLiteral("Team")), std::nullopt) << "another prefix names another item";
    EXPECT_EQ(plugins.lastResultCode(), 1);
    ASSERT_TRUE(plugins.set(QStringLiteral("c\u00f6de"), QStringLiteral("lexoffice_auth_code")));
    EXPECT_EQ(plugins.get(QStringLiteral("lexoffice_auth_code")), QStringLiteral("c\u00f6de"));
    EXPECT_EQ(tokens.getData(QStringLiteral("Plugin.lexoffice_auth_code")), QByteArray("c\xc3\xb6"
                                                                                       "de"));
}

TEST_F(LockedKeychainStoreTest, aWriteReplacesTheItemAndARemovedItemIsGone) {
    LockedKeychainStore store(QStringLiteral("example.velt.Velt3."));
    ASSERT_TRUE(store.set(QByteArray("secret"), QStringLiteral("Team")));
    ASSERT_TRUE(store.set(QByteArray("newer"), QStringLiteral("Team")));
    EXPECT_EQ(store.getData(QStringLiteral("Team")), QByteArray("newer")) << "a write replaces the item";

    EXPECT_TRUE(store.remove(QStringLiteral("Team")));
    EXPECT_EQ(store.getData(QStringLiteral("Team")), std::nullopt);
    EXPECT_EQ(store.lastResultCode(), 1);
}

TEST_F(LockedKeychainStoreTest, callsFromSeveralThreadsAtOnceEachGetTheirOwnAnswer) {
    LockedKeychainStore store(QStringLiteral("example.velt.Velt3.Plugin."));
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> matches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([&store, &matches, t] {
            for (int round = 0; round < 5; ++round) {
                const QString key = QStringLiteral("k%1").arg(t);
                const QByteArray value = QByteArray::number(t * 100 + round);
                if (store.set(value, key) && store.getData(key) == value)
                    ++matches;
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(matches, 20);
}

// The keychain keeps its session with the service for the life of the process: the keyrings
// of the tests of one program, one after another, must each serve it and start empty.
TEST(TestKeyringTest, keyringsOneAfterAnotherInOneProgramEachServeTheKeychainAndStartEmpty) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        TestKeyring keyring;
        ASSERT_EQ(keyring.failure().toStdString(), "");
        LockedKeychainStore store(QStringLiteral("example.velt.Velt3."));
        EXPECT_EQ(store.getData(QStringLiteral("Team")), std::nullopt) << "left by the keyring before";
        ASSERT_TRUE(store.set(QByteArray("secret"), QStringLiteral("Team")));
        EXPECT_EQ(store.getData(QStringLiteral("Team")), QByteArray("secret"));
    }
}

} // namespace
