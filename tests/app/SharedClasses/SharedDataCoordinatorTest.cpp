#include "app/SharedClasses/SharedDataCoordinator.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/dispatch/OperationQueue.h"
#include "Plinth/Clock.h"

#include "clouddb/TestCloudServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

namespace {

CloudKitSharedTimers runningTimer() {
    return {{{QStringLiteral("R1"), QStringLiteral("T1"), QDateTime(QDate(2024, 3, 20), QTime(8, 0), Qt::UTC),
              std::nullopt, QString(), 0xFF0000, true}}};
}

} // namespace

// A zone on a server of the test's own and the user defaults in a temporary file.
class SharedDataCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
        coordinator.container().setConfiguration(server.configuration());
        bool done = false;
        coordinator.container().createZone([&](std::optional<CloudError>) { done = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }, 30000));
    }

    bool fetch(SharedDataCoordinator& shared) {
        std::optional<bool> result;
        shared.fetchRecord([&](bool ok) { result = ok; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, 30000));
        return result.value_or(false);
    }
    bool save(SharedDataCoordinator& shared) {
        std::optional<bool> result;
        shared.saveRecord([&](bool ok) { result = ok; });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, 30000));
        return result.value_or(false);
    }
    QJsonObject serverFields() {
        QByteArray answer;
        server.request("GET", QStringLiteral("velt-sync/SharedDataUniqueID"), {}, &answer);
        return QJsonDocument::fromJson(answer).object().value(QStringLiteral("fields")).toObject();
    }

    TestCloudServer server;
    CloudKitCoordinator coordinator;
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
};

TEST_F(SharedDataCoordinatorTest, AFirstSaveCreatesTheRecordAndAnotherProcessReadsItBack) {
    SharedDataCoordinator app(coordinator, defaults);
    EXPECT_TRUE(save(app)) << "nothing cached yet: nothing to save";
    EXPECT_TRUE(serverFields().isEmpty());

    EXPECT_FALSE(fetch(app)) << "no record on the server yet";
    ASSERT_TRUE(app.recordCache().record);
    SharedDataRecord data;
    data.activeTimers = runningTimer();
    data.lastTrackedTasks = {QStringLiteral("T1")};
    app.setData(data);
    EXPECT_TRUE(save(app));
    EXPECT_EQ(serverFields().keys().size(), 6);

    QTemporaryDir otherFolder;
    SharedDataCoordinator widget(coordinator, UserDefaults(otherFolder.filePath(QStringLiteral("d.ini"))));
    EXPECT_TRUE(fetch(widget));
    ASSERT_TRUE(widget.data().activeTimers);
    EXPECT_EQ(*widget.data().activeTimers, runningTimer());
    EXPECT_EQ(widget.data().lastTrackedTasks, QStringList{QStringLiteral("T1")});
    // The cache outlives the process.
    SharedDataRecordCache cache(UserDefaults(otherFolder.filePath(QStringLiteral("d.ini"))));
    cache.load();
    ASSERT_TRUE(cache.record);
    EXPECT_FALSE(cache.record->changeTag.isEmpty());
}

TEST_F(SharedDataCoordinatorTest, ASaveOverARecordChangedElsewhereNeverConflictsAndKeepsForeignFields) {
    SharedDataCoordinator app(coordinator, defaults);
    fetch(app);
    ASSERT_TRUE(save(app));
    ASSERT_TRUE(fetch(app));
    // Another writer adds a field of its own and moves the change tag on.
    QByteArray current;
    server.request("GET", QStringLiteral("velt-sync/SharedDataUniqueID"), {}, &current);
    QJsonObject document = QJsonDocument::fromJson(current).object();
    QJsonObject fields = document.value(QStringLiteral("fields")).toObject();
    fields.insert(QStringLiteral("extra"), QStringLiteral("theirs"));
    document.insert(QStringLiteral("fields"), fields);
    ASSERT_EQ(server.request("PUT", QStringLiteral("velt-sync/SharedDataUniqueID"),
                             QJsonDocument(document).toJson()),
              201);

    SharedDataRecord data;
    data.activeTimers = runningTimer();
    app.setData(data);
    EXPECT_TRUE(save(app));
    EXPECT_EQ(serverFields().value(QStringLiteral("extra")).toString(), QStringLiteral("theirs"));
    SharedDataCoordinator reader(coordinator, UserDefaults(folder.filePath(QStringLiteral("other.ini"))));
    ASSERT_TRUE(fetch(reader));
    EXPECT_TRUE(reader.data().activeTimers);
}

TEST_F(SharedDataCoordinatorTest, ARateLimitedFetchForgetsTheRecordSoSavesDoNothing) {
    SharedDataCoordinator app(coordinator, defaults);
    fetch(app);
    ASSERT_TRUE(app.recordCache().record);
    coordinator.setRequestsRateLimitedUntil(Clock::now().addSecs(30));
    EXPECT_TRUE(fetch(app));
    EXPECT_FALSE(app.recordCache().record);
    EXPECT_FALSE(app.data().activeTimers);
    EXPECT_TRUE(save(app));
    EXPECT_TRUE(serverFields().isEmpty());
}

TEST_F(SharedDataCoordinatorTest, NoOneSignedInMakesTheCloudUnavailableUntilAFetchWorksAgain) {
    SharedDataCoordinator app(coordinator, defaults);
    coordinator.container().setConfiguration({server.configuration().serverURL, QStringLiteral("velt"),
                                              QStringLiteral("wrong"), QStringLiteral("velt-sync")});
    EXPECT_FALSE(fetch(app));
    EXPECT_FALSE(app.cloudAvailable());
    coordinator.container().setConfiguration(server.configuration());
    fetch(app);
    EXPECT_TRUE(app.cloudAvailable());
}

TEST_F(SharedDataCoordinatorTest, ARecordStoredLocallyIsWhatTheNextLaunchComparesWith) {
    SharedDataRecord data;
    data.activeTimers = runningTimer();
    data.lastTrackedTasks = {QStringLiteral("T1")};
    {
        SharedDataCoordinator first(coordinator, defaults);
        EXPECT_TRUE(first.storeLocally(data));
    }
    SharedDataCoordinator next(coordinator, defaults);
    EXPECT_FALSE(next.storeLocally(data)) << "the stored record already holds these fields";
    ASSERT_TRUE(next.recordCache().record);
    EXPECT_TRUE(SharedDataRecord::fromFields(next.recordCache().fields()).activeTimers);
    data.lastTrackedTasks = {QStringLiteral("T2")};
    EXPECT_TRUE(next.storeLocally(data));
}
