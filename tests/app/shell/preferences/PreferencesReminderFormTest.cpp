#include "PreferencesFixture.h"

#include "app/Classes/preferences/PreferencesReminderForm.h"
#include "app/Classes/settings/DateFormatter.h"

#include "Plinth/Localization.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormDatePickerCore.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementHintText.h"

class PreferencesReminderFormTest : public PreferencesFixture {
protected:
    std::unique_ptr<PreferencesReminderForm> makeForm() {
        return std::make_unique<PreferencesReminderForm>(model(), world->formatter().time, factory());
    }
    QString hint(const char* key, QTime time) const {
        return localized(QLatin1String(key))
            .arg(world->formatter().time->string(QDateTime(Clock::now().date(), time)));
    }
};

TEST_F(PreferencesReminderFormTest, aFirstLaunchShowsTheDefaults) {
    const auto form = makeForm();
    EXPECT_EQ(form->idleTimerElement().selectedIntValue(), 1800);
    EXPECT_EQ(form->noteDialogElement().selectedIntValue(), 3);
    EXPECT_EQ(form->noteDialogElement().selectedIndex(), 0) << "never comes first";
    EXPECT_FALSE(form->deadlineElement().value());
    EXPECT_FALSE(form->budgetElement().value());
    EXPECT_FALSE(form->endTrackingElement().value());
    ASSERT_TRUE(form->startTrackingElement().value());
    EXPECT_EQ(form->startTrackingElement().value()->time(), QTime(9, 0));
    EXPECT_FALSE(form->missingRecordsElement().value());
    EXPECT_EQ(form->missingRecordsElement().promptValue().time(), QTime(18, 0));
    EXPECT_EQ(form->breakReminderElement().selectedIntValue(), 0);
    EXPECT_FALSE(form->lunchBreakElement().value());
    EXPECT_EQ(form->lunchBreakElement().promptValue().time(), QTime(12, 0));
    EXPECT_EQ(form->startTrackingHint().value(), hint("PreferencesReminderStartTrackingHint", QTime(9, 0)));
    EXPECT_EQ(form->missingRecordsHint().value(),
              hint("PreferencesReminderMissingRecordsHint", QTime(18, 0)));
    EXPECT_EQ(form->lunchReminderHint().value(), hint("PreferencesReminderLunchHint", QTime(12, 0)));
}

TEST_F(PreferencesReminderFormTest, theIntervalsCountWholeMinutesWithTheirUnit) {
    const auto form = makeForm();
    const QStringList idle = names(form->idleTimerElement());
    const QStringList breaks = names(form->breakReminderElement());
    ASSERT_EQ(idle.size(), 14);
    ASSERT_EQ(breaks.size(), 14);
    const QString idleFormat = localized(QStringLiteral("PreferencesIdleTimeoutOption"));
    const QString breakFormat = localized(QStringLiteral("PreferencesReminderBreakItem"));
    const struct {
        qsizetype index;
        const char* count;
        const char* unit;
    } cases[] = {{1, "1", "minute"}, {2, "2", "minutes"}, {11, "90", "minutes"}, {13, "180", "minutes"}};
    for (const auto& c : cases) {
        const QString text =
            QStringLiteral("%1 %2").arg(QLatin1String(c.count), localized(QLatin1String(c.unit)));
        EXPECT_EQ(idle.at(c.index), idleFormat.arg(text)) << c.count;
        EXPECT_EQ(breaks.at(c.index), breakFormat.arg(text)) << c.count;
    }
    EXPECT_EQ(idle.at(0), localized(QStringLiteral("PreferencesNoTimeout")));
    EXPECT_EQ(breaks.at(0), localized(QStringLiteral("PreferencesReminderBreakDisabledItem")));
    EXPECT_EQ(values(form->idleTimerElement()).at(11), QStringLiteral("5400"));
}

TEST_F(PreferencesReminderFormTest, eachChangeIsStoredAndOnlyTheTrackerSettingsAreAnnounced) {
    const auto form = makeForm();
    choose(form->idleTimerElement(), 0);
    EXPECT_EQ(local().idleTimeSeconds(), 0) << "idle detection off";
    choose(form->noteDialogElement(), 2);
    EXPECT_EQ(local().noteDialogOption(), 2);
    EXPECT_EQ(preferencesChanges, 2);

    dynamic_cast<FormCheckBoxCore&>(form->deadlineElement()).toggle();
    dynamic_cast<FormCheckBoxCore&>(form->endTrackingElement()).toggle();
    choose(form->breakReminderElement(), 5400);
    EXPECT_TRUE(local().reminderDeadlines());
    EXPECT_TRUE(local().reminderEndTracking());
    EXPECT_FALSE(local().reminderBudgets());
    EXPECT_EQ(local().reminderBreakAfter(), 5400);
    EXPECT_EQ(preferencesChanges, 2);
}

TEST_F(PreferencesReminderFormTest, aClearedTimeRemovesItsKeyAndItsHintFallsBackToThePrompt) {
    const auto form = makeForm();
    auto& start = dynamic_cast<FormDatePickerCore&>(form->startTrackingElement());
    start.pickersChanged(Clock::now().date(), QTime(7, 30));
    ASSERT_TRUE(local().reminderStartTracking());
    EXPECT_EQ(local().reminderStartTracking()->time(), QTime(7, 30));
    EXPECT_EQ(form->startTrackingHint().value(), hint("PreferencesReminderStartTrackingHint", QTime(7, 30)));

    start.checkBoxClicked(false);
    EXPECT_FALSE(local().reminderStartTracking());
    EXPECT_FALSE(
        local().defaults().object(LocalPreferences::key(QStringLiteral("reminderStartTracking"))).isValid());
    EXPECT_EQ(form->startTrackingHint().value(), hint("PreferencesReminderStartTrackingHint", QTime(9, 0)));

    auto& lunch = dynamic_cast<FormDatePickerCore&>(form->lunchBreakElement());
    lunch.checkBoxClicked(true);
    EXPECT_EQ(local().reminderLunchBreak()->time(), QTime(12, 0)) << "ticking takes the prompt time";
}

TEST_F(PreferencesReminderFormTest, withoutANotificationServiceTheWarningShows) {
    // The test's session bus has no notification service.
    const auto form = makeForm();
    EXPECT_TRUE(form->notificationAuthHint().isHidden()) << "until the answer comes";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !form->notificationAuthHint().isHidden(); }));
    EXPECT_EQ(form->notificationAuthHint().value(),
              localized(QStringLiteral("ReminderNotificationsDisabledHint")));
}
