#include "PreferencesFixture.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/preferences/PreferencesSyncForm.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/sync/CloudKitSync.h"

#include "Plinth/Localization.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementHintText.h"

class PreferencesSyncFormTest : public PreferencesFixture {
protected:
    std::unique_ptr<PreferencesSyncForm> makeForm() {
        return std::make_unique<PreferencesSyncForm>(environment(), factory());
    }
    CloudKitSync& cloud() const { return world->syncController().cloudKitSync(); }
    static QString never() {
        return localized(QStringLiteral("CloudDataModelLastSync"))
            .arg(localized(QStringLiteral("CloudDataModelLastSyncNever")));
    }
    static QString syncing(const char* percent) {
        return localized(QStringLiteral("CloudDataModelSyncing")) + u' ' + QLatin1String(percent);
    }
    TeamMember grace(std::optional<QDateTime> lastSync) const {
        return TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"), QStringLiteral("Grace"),
                          QStringLiteral("grace@example.org"), TeamMember::ActiveState::active,
                          TeamMember::Role::user, lastSync, {}, QString(), true, QString());
    }
};

TEST_F(PreferencesSyncFormTest, theCloudBoxIsCheckedOnlyWhenTheSyncWasSwitchedOn) {
    const struct {
        const char* sentence;
        int state;
        bool engineOn;
        bool checked;
    } cases[] = {{"never decided", 0, false, false},
                 {"switched on", 1, true, true},
                 {"switched on, but the engine switched itself off", 1, false, false},
                 {"switched off", 2, false, false}};
    for (const auto& c : cases) {
        local().setCloudSyncState(c.state);
        cloud().setEnabled(c.engineOn);
        EXPECT_EQ(makeForm()->cloudSyncElement().value(), c.checked) << c.sentence;
    }
}

TEST_F(PreferencesSyncFormTest, theStatusLinesShowProgressWhileAnEngineRunsAndTheLastSyncWhenIdle) {
    const auto form = makeForm();
    EXPECT_EQ(form->calendarLastSyncElement().value(), never());
    EXPECT_EQ(form->teamLastSyncElement().value(), never());

    const struct {
        const char* sentence;
        QVariant data;
        const char* shown;
    } cases[] = {
        {"a fraction in percent with one digit", 0.455, "45.5%"},
        {"a whole percent without a fraction", 0.5, "50%"},
        {"an update without data", QVariant(), "0%"},
        {"data that is no number", QStringLiteral("half"), "0%"},
    };
    for (const auto& c : cases) {
        cloud().performAction(CloudKitSync::Event::syncUpdated, c.data);
        EXPECT_EQ(form->cloudLastSyncElement().value(), syncing(c.shown)) << c.sentence;
    }
    // Another emitter's event is no engine's.
    DataModel& notAnEngine = model();
    form->showSyncing(&notAnEngine, 0.9);
    EXPECT_EQ(form->cloudLastSyncElement().value(), syncing("0%"));

    world->calendarSync().performAction(CalendarSync::Event::syncStarted);
    EXPECT_EQ(form->calendarLastSyncElement().value(), syncing("0%"));
    world->calendarSync().performAction(CalendarSync::Event::syncFinished, 1.0);
    EXPECT_EQ(form->calendarLastSyncElement().value(), never());
}

TEST_F(PreferencesSyncFormTest, theTeamLineAndBoxFollowTheSignedInMember) {
    const auto form = makeForm();
    EXPECT_EQ(form->teamSyncElement().title(), localized(QStringLiteral("PreferencesTeamSyncInactive")));
    EXPECT_FALSE(form->teamSyncElement().value());
    EXPECT_FALSE(form->teamSyncElement().enabled());

    const QDateTime lastSync(QDate(2024, 3, 19), QTime(17, 45));
    world->teamSession().setMember(grace(lastSync));
    world->apiClient().performAction(APIClient::ClientStateChange::login);
    EXPECT_EQ(form->teamSyncElement().title(),
              localized(QStringLiteral("PreferencesTeamSyncActive")).arg(QStringLiteral("Grace")));
    EXPECT_TRUE(form->teamSyncElement().value());
    EXPECT_TRUE(form->teamSyncElement().enabled());

    // The team writes date and time with a blank between them.
    world->teamSync().performAction(TeamSync::Event::syncFinished, 1.0);
    const WorldFormatter& formatter = world->formatter();
    EXPECT_EQ(form->teamLastSyncElement().value(),
              localized(QStringLiteral("CloudDataModelLastSync"))
                  .arg(formatter.date->string(lastSync) + u' ' + formatter.time->string(lastSync)));

    world->teamSession().setMember(std::nullopt);
    world->apiClient().performAction(APIClient::ClientStateChange::logout);
    EXPECT_FALSE(form->teamSyncElement().value());
    EXPECT_FALSE(form->teamSyncElement().enabled());
}

TEST_F(PreferencesSyncFormTest, theCalendarChoiceIsOnlyOfferedWhileTheCalendarSyncIsOn) {
    const struct {
        const char* sentence;
        bool on;
        QStringList names;
        bool enabled;
    } cases[] = {
        {"off: only the no-sync entry, disabled",
         false,
         {localized(QStringLiteral("PreferencesiCalSyncNoSync"))},
         false},
        {"on without a calendar: please choose first",
         true,
         {localized(QStringLiteral("pleaseSelect"))},
         true},
    };
    for (const auto& c : cases) {
        local().setEnableCalendarSync(c.on);
        const auto form = makeForm();
        EXPECT_EQ(form->calendarSyncElement().value(), c.on) << c.sentence;
        EXPECT_EQ(names(form->calendarSourceElement()).mid(0, 1), c.names) << c.sentence;
        EXPECT_EQ(form->calendarSourceElement().selectedIndex(), 0) << c.sentence;
        EXPECT_EQ(form->calendarSourceElement().enabled(), c.enabled) << c.sentence;
        EXPECT_FALSE(form->calendarSourceElement().items().at(0).isEnabled()) << c.sentence;
    }
}

TEST_F(PreferencesSyncFormTest, switchingTheCloudSyncStoresTheChoiceAndIsAnnounced) {
    local().setCloudSyncState(1);
    cloud().setEnabled(true);
    world->analyticsTracker().setTrackingEnabled(true);
    const auto form = makeForm();
    dynamic_cast<FormCheckBoxCore&>(form->cloudSyncElement()).toggle();
    EXPECT_EQ(local().cloudSyncState(), 2);
    EXPECT_FALSE(cloud().enabled());
    EXPECT_EQ(preferencesChanges, 1);
    EXPECT_TRUE(sent.contains(QStringLiteral("macOS/cloudSync/disabled"))) << sent.join(u',').toStdString();
}

TEST_F(PreferencesSyncFormTest, theSyncAllButtonComesBackOnceTheSyncIsOver) {
    const auto form = makeForm();
    // With no sync switched on the sync is over at once.
    dynamic_cast<FormButtonCore&>(form->syncAllButton()).click();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return form->syncAllButton().enabled(); }));
}

TEST_F(PreferencesSyncFormTest, onlyWebAndMailLinksOfTheStatusLineOpen) {
    const auto form = makeForm();
    QList<QUrl> opened;
    form->addObserver(
        &receiver, [&](EventProtocol*, const QVariant& data) { opened.append(data.toUrl()); },
        Form::Event::showLink);
    for (const char* link :
         {"https://status.example/", "mailto:help@velt.example", "javascript:alert(1)", "file:///etc/passwd"})
        form->cloudLastSyncElement().linkClicked()(QUrl(QString::fromLatin1(link)));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://status.example/")),
                                   QUrl(QStringLiteral("mailto:help@velt.example"))}));
}
