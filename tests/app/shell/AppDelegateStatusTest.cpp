#include "AppDelegateFixture.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/ActionButton.h"
#include "app/Classes/sync/CloudKitSync.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/ProgressAlert.h"
#include "PlinthWidgets/SyncSpinner.h"

#include <QtWidgets/QProgressBar>

namespace {

class AppDelegateStatusTest : public AppDelegateFixture {
protected:
    void SetUp() override {
        AppDelegateFixture::SetUp();
        launch();
    }

    // Clicks the sync error button and answers the message of the alert it shows.
    QString clickErrorButton() {
        delegate->syncErrorButton()->click();
        if (!TestSupport::waitUntil([&] { return !visibleAlerts().isEmpty(); }))
            return {};
        QMessageBox* box = visibleAlerts().first();
        const QString message = box->informativeText();
        delete box;
        return message;
    }
};

} // namespace

TEST_F(AppDelegateStatusTest, theErrorButtonShowsTheLatestTeamError) {
    using Change = APIClient::ClientStateChange;
    EXPECT_FALSE(delegate->syncErrorButton()->isVisible());
    EXPECT_FALSE(delegate->hasSyncErrors());
    struct Case {
        Change change;
        QVariant data;
        QString message;
    };
    const QList<Case> cases{
        {Change::noInternet, QStringLiteral("offline"), localized(QStringLiteral("TeamNoInternetError"))},
        {Change::backend, QStringLiteral("500"), localized(QStringLiteral("TeamBackendError"))},
        {Change::maintenanceMode, QVariant(), localized(QStringLiteral("TeamMaintenanceInfo"))},
        {Change::auth, QStringLiteral("401, expired"),
         localized(QStringLiteral("TeamAuthError")).arg(QStringLiteral("401, expired"))},
        {Change::auth, QVariant(), localized(QStringLiteral("TeamAuthError")).arg(QStringLiteral("401"))},
    };
    for (const Case& c : cases) {
        world->apiClient().performAction(Change::noInternet, QStringLiteral("first"));
        world->apiClient().performAction(c.change, c.data);
        EXPECT_TRUE(delegate->hasSyncErrors());
        EXPECT_TRUE(delegate->syncErrorButton()->isVisible());
        EXPECT_FALSE(delegate->syncSpinner()->isVisible());
        EXPECT_EQ(clickErrorButton(), c.message) << "the latest error wins";
    }
}

TEST_F(AppDelegateStatusTest, aCloudErrorGoesOnceItsCauseIsGoneWithoutARestart) {
    CloudKitSync& cloud = world->syncController().cloudKitSync();
    const QString unreachable = localized(QStringLiteral("CloudDataModelNetworkIssues"));
    const QString team = localized(QStringLiteral("TeamNoInternetError"));
    const struct {
        const char* sentence;
        bool teamFailedToo;
        // Switched off, or else a sync of the cloud that ended well.
        bool switchedOff;
    } cases[] = {
        {"cloud sync switched off", false, true},
        {"a cloud sync without a problem", false, false},
        {"switched off, the team's error stays", true, true},
    };
    QObject receiver;
    int finished = 0;
    cloud.addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { ++finished; }, CloudKitSync::Event::syncFinished);
    for (const auto& c : cases) {
        cloud.setEnabled(true);
        cloud.applyEnabledState();
        if (c.teamFailedToo)
            world->apiClient().performAction(APIClient::ClientStateChange::noInternet);
        cloud.performAction(CloudKitSync::Event::syncError, unreachable);
        ASSERT_TRUE(delegate->syncErrorButton()->isVisible()) << c.sentence;
        const int before = finished;
        if (c.switchedOff) {
            cloud.setEnabled(false);
            cloud.applyEnabledState();
        } else {
            cloud.performAction(CloudKitSync::Event::syncFinished);
        }
        ASSERT_TRUE(TestSupport::waitUntil([&] { return finished > before; })) << c.sentence;
        EXPECT_EQ(delegate->syncErrorButton()->isVisible(), c.teamFailedToo) << c.sentence;
        EXPECT_EQ(delegate->hasSyncErrors(), c.teamFailedToo) << c.sentence;
        if (c.teamFailedToo) {
            EXPECT_EQ(clickErrorButton().toStdString(), team.toStdString())
                << c.sentence << ": the click tells what is left";
        }
    }
}

TEST_F(AppDelegateStatusTest, signingInAndOutSwitchesTheScreen) {
    delegate->showScreen(MainScreen::statistics);
    world->teamSession().setMember(member(TeamMember::Role::admin));
    world->apiClient().performAction(APIClient::ClientStateChange::login);
    EXPECT_EQ(delegate->currentScreen(), MainScreen::team);
    world->teamSession().setMember(member(TeamMember::Role::user));
    world->apiClient().performAction(APIClient::ClientStateChange::login);
    EXPECT_EQ(delegate->currentScreen(), MainScreen::projects);
    delegate->showScreen(MainScreen::records);
    world->apiClient().performAction(APIClient::ClientStateChange::logout);
    EXPECT_EQ(delegate->currentScreen(), MainScreen::projects);
}

TEST_F(AppDelegateStatusTest, aRestoreShowsItsProgressUntilItEnds) {
    QObject receiver;
    int cancelled = 0;
    world->model().addObserver(
        &receiver, [&](EventProtocol*, const QVariant&) { ++cancelled; },
        DataModel::Event::databaseImportingCancelled);
    DataModel& model = world->model();
    model.performAction(DataModel::Event::databaseImporting, QVariantList{0.25, QStringLiteral("Projects")});
    ProgressAlert* progress = delegate->progressAlert();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->progressBar()->value(), 250);
    model.performAction(DataModel::Event::databaseImporting, QStringLiteral("Records"));
    EXPECT_EQ(delegate->progressAlert(), progress) << "one alert for the whole restore";
    EXPECT_TRUE(progress->isIndeterminate());
    model.performAction(DataModel::Event::databaseImporting, 7);
    EXPECT_TRUE(progress->isIndeterminate()) << "data of another kind changes nothing";
    model.performAction(DataModel::Event::databaseImportingDone);
    EXPECT_EQ(delegate->progressAlert(), nullptr);

    // Its cancel button cancels the restore.
    model.performAction(DataModel::Event::databaseImporting, QStringLiteral("Records"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !visibleAlerts().isEmpty(); }));
    visibleAlerts().first()->buttons().first()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cancelled == 1; }));
    EXPECT_EQ(delegate->progressAlert(), nullptr);
}

TEST_F(AppDelegateStatusTest, theConsentIsAskedWhenThePreferencesCloseUntilAnswered) {
    struct Case {
        const char* sentence;
        int answer;
        bool allowed;
    };
    const Case cases[] = {{"allowed", WarningAlert::defaultButtonTag, true},
                          {"refused", WarningAlert::cancelButtonTag, false}};
    LocalPreferences& preferences = world->localPreferences();
    for (const Case& c : cases) {
        preferences.setTrackingOptInAsked(false);
        WarningAlert::answerNextWith(c.answer);
        delegate->showScreen(MainScreen::preferences);
        delegate->detachedWindow(MainScreen::preferences)->close();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return preferences.trackingOptInAsked(); })) << c.sentence;
        EXPECT_EQ(preferences.trackingEnabled(), c.allowed) << c.sentence;
        EXPECT_EQ(preferences.sendCrashReports(), c.allowed) << c.sentence;
        EXPECT_EQ(world->analyticsTracker().trackingEnabled(), c.allowed) << c.sentence;
    }
    // Answered, closing the preferences asks nothing.
    delegate->showScreen(MainScreen::preferences);
    delegate->detachedWindow(MainScreen::preferences)->close();
    TestSupport::spinFor(100);
    EXPECT_TRUE(visibleAlerts().isEmpty());
}
