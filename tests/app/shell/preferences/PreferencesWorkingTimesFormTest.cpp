#include "../teamscreen/TeamScreenFixture.h"

#include "app/Classes/forms/PreferencesWorkingTimesForm.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/team/TeamSession.h"

#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/sync/SyncController.h"

#include "Plinth/Date.h"
#include "Plinth/DurationFormatter.h"
#include "Plinth/Localization.h"
#include "Vellum/FormDatePickerCore.h"
#include "Vellum/FormDurationInputCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormFromToDatePickerCore.h"

#include <QtCore/QJsonArray>

namespace {

const QString kWeek = QStringLiteral("0,28800,28800,28800,28800,28800,0");

HistoricWorkingTime period(QDate from, QDate to, const QString& times) {
    return {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59)), times};
}

// The working-times pane over a started world (now: Wednesday 20 March 2024, Berlin),
// signed out unless a test signs in; the store's synced preferences are the user's own.
class PreferencesWorkingTimesFormTest : public TeamScreenFixture {
protected:
    Preferences& synced() const {
        return *Preferences::fetch(*world->model().coreDataCoordinator().context());
    }
    void store(const QString& current, const QString& history) {
        synced().setValue(QStringLiteral("workingTimes"), current);
        synced().setValue(QStringLiteral("historicWorkingTimes"), history);
    }
    std::unique_ptr<PreferencesWorkingTimesForm> pane(std::optional<TeamMember> member = std::nullopt) {
        World& w = *world;
        return std::make_unique<PreferencesWorkingTimesForm>(
            PreferencesWorkingTimesForm::Services{
                w.model(), w.formatter(), &w.apiClient(), &w.membersModel(),
                [&w](std::function<void()> done) { w.syncController().syncAll(std::move(done)); }},
            std::move(member), factory());
    }
    static FormDurationInputCore& day(PreferencesConfigureWorkingTimesForm& form, int position) {
        for (const auto& input : form.dayInputs())
            if (input->tag() == position)
                return dynamic_cast<FormDurationInputCore&>(*input);
        throw std::runtime_error("no such day");
    }
    static void setHours(PreferencesConfigureWorkingTimesForm& form, int position, const QString& hours,
                         const QString& minutes = QStringLiteral("0")) {
        day(form, position).fieldTextDidChange(FormDurationInputCore::Field::hours, hours);
        day(form, position).fieldTextDidChange(FormDurationInputCore::Field::minutes, minutes);
    }
    // The user presses a day's lock on the locked current times and answers the question.
    static void decide(PreferencesWorkingTimesForm& pane, bool newPeriod) {
        WarningAlert::answerNextWith(newPeriod ? WarningAlert::defaultButtonTag
                                               : WarningAlert::cancelButtonTag);
        day(pane.currentWorkingTimesForm(), 1).clickLock();
        const bool decided = TestSupport::waitUntil([&] {
            return newPeriod ? pane.workingTimesTimesSubForm()->editMode().kind ==
                                   WorkingTimesEditMode::Kind::newPeriod
                             : !pane.currentWorkingTimesForm().isLocked();
        });
        EXPECT_TRUE(decided);
    }
    static QStringList notices(const Form& form) {
        QStringList texts;
        for (const auto& notice : form.noticeElements())
            if (auto* hint = dynamic_cast<FormElementHintText*>(notice.get()))
                texts << hint->value();
        return texts;
    }
};

} // namespace

TEST_F(PreferencesWorkingTimesFormTest, theRowsFollowTheUsersWeekAndWriteSundayFirst) {
    const DateCalendar saved = Date::calendar();
    for (int firstWeekday : {1, 2}) {
        DateCalendar calendar = Date::calendar();
        calendar.setFirstWeekday(firstWeekday);
        Date::setCalendar(calendar);
        store(kWeek, QString());
        auto form = pane();
        PreferencesConfigureWorkingTimesForm& current = form->currentWorkingTimesForm();
        EXPECT_EQ(current.dayInputs().first()->tag(), firstWeekday - 1) << "the week starts on its first day";
        EXPECT_TRUE(form->workingTimeSelectionSeparator().isHidden()) << "no earlier periods";
        decide(*form, false);
        setHours(current, 1, QStringLiteral("7"), QStringLiteral("30"));
        setHours(current, 0, QStringLiteral("nan"));
        click(current.confirmButton());
        EXPECT_EQ(synced().stringValue(QStringLiteral("workingTimes")),
                  QStringLiteral("0,27000,28800,28800,28800,28800,0"));
        EXPECT_TRUE(current.isLocked()) << "confirmed, the times lock again";
    }
    Date::setCalendar(saved);
}

TEST_F(PreferencesWorkingTimesFormTest, newTimesTurnTheOldOnesIntoAPeriodEndingTheDayBefore) {
    store(kWeek, QString());
    auto form = pane();
    decide(*form, true);
    PreferencesConfigureWorkingTimesForm& newTimes = *form->workingTimesTimesSubForm();
    dynamic_cast<FormDatePickerCore&>(newTimes.dateFromElement())
        .pickersChanged(QDate(2024, 3, 15), QTime(12, 0));
    setHours(newTimes, 5, QStringLiteral("4"));
    click(newTimes.confirmButton());

    const QList<HistoricWorkingTime> expected{period(QDate(2014, 1, 1), QDate(2024, 3, 14), kWeek)};
    EXPECT_EQ(form->historicWorkingTimes(), expected);
    EXPECT_EQ(form->currentWorkingTimes().stringValue(), QStringLiteral("0,28800,28800,28800,28800,14400,0"));
    // Stored as base64 JSON, read back alike.
    EXPECT_EQ(HistoricWorkingTime::decodeStored(synced().stringValue(QStringLiteral("historicWorkingTimes"))),
              expected);
    EXPECT_EQ(synced().workingTimes(QDateTime(QDate(2020, 6, 5), QTime(9, 0))).stringValue(), kWeek);
    ASSERT_EQ(form->workingTimeSelectionElements().size(), 1);
    EXPECT_FALSE(form->workingTimeSelectionSeparator().isHidden());
}

TEST_F(PreferencesWorkingTimesFormTest, periodsThatOverlapOrRunBackwardsAreRefused) {
    const QList<HistoricWorkingTime> history{period(QDate(2020, 1, 1), QDate(2021, 12, 31), kWeek),
                                             period(QDate(2022, 1, 1), QDate(2024, 3, 1), kWeek)};
    store(kWeek, HistoricWorkingTime::encodeStored(history));
    auto form = pane();
    ASSERT_EQ(form->historicWorkingTimes(), history) << "oldest first";
    const QString storedBefore = synced().stringValue(QStringLiteral("historicWorkingTimes"));

    form->historicRowPressed(1);
    PreferencesConfigureWorkingTimesForm& edited = *form->workingTimesTimesSubForm();
    auto& range = dynamic_cast<FormFromToDatePickerCore&>(edited.dateRangeElement());
    range.fromPicker().pickersChanged(QDate(2021, 6, 1), QTime(0, 0));
    click(edited.confirmButton());
    EXPECT_EQ(notices(edited),
              QStringList{localized(QStringLiteral("PreferencesWorkingTimesOverlappingPeriod"))});
    EXPECT_EQ(form->historicWorkingTimes(), history);

    // New times that would begin inside the last period leave nothing to close.
    form->viewWillAppear();
    decide(*form, true);
    PreferencesConfigureWorkingTimesForm& fresh = *form->workingTimesTimesSubForm();
    dynamic_cast<FormDatePickerCore&>(fresh.dateFromElement())
        .pickersChanged(QDate(2024, 2, 1), QTime(12, 0));
    click(fresh.confirmButton());
    EXPECT_EQ(notices(fresh),
              QStringList{localized(QStringLiteral("PreferencesWorkingTimesReversedPeriod"))});
    EXPECT_EQ(form->historicWorkingTimes(), history);
    EXPECT_EQ(synced().stringValue(QStringLiteral("historicWorkingTimes")), storedBefore);
}

TEST_F(PreferencesWorkingTimesFormTest, editsLeftWithoutConfirmingAreDropped) {
    const QList<HistoricWorkingTime> history{period(QDate(2020, 1, 1), QDate(2024, 3, 1), kWeek)};
    store(kWeek, HistoricWorkingTime::encodeStored(history));
    auto form = pane();
    form->historicRowPressed(0);
    setHours(*form->workingTimesTimesSubForm(), 2, QStringLiteral("1"));
    // The user goes back without confirming, then confirms a change of the current times.
    form->viewWillAppear();
    decide(*form, false);
    setHours(form->currentWorkingTimesForm(), 3, QStringLiteral("6"));
    click(form->currentWorkingTimesForm().confirmButton());
    EXPECT_EQ(form->historicWorkingTimes(), history);
    EXPECT_EQ(HistoricWorkingTime::decodeStored(synced().stringValue(QStringLiteral("historicWorkingTimes"))),
              history);
    EXPECT_EQ(synced().stringValue(QStringLiteral("workingTimes")),
              QStringLiteral("0,28800,28800,21600,28800,28800,0"));
}

TEST_F(PreferencesWorkingTimesFormTest, editsStillOpenWhenThePaneGoesAreSaved) {
    const struct {
        const char* sentence;
        bool newPeriod;
        QList<HistoricWorkingTime> history;
    } cases[] = {
        {"the current times corrected in place", false, {}},
        {"new times from tomorrow", true, {period(QDate(2014, 1, 1), QDate(2024, 3, 20), kWeek)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        store(kWeek, QString());
        Preferences::setHistoricWorkingTimeCache({});
        auto form = pane();
        decide(*form, c.newPeriod);
        PreferencesConfigureWorkingTimesForm& edited =
            c.newPeriod ? *form->workingTimesTimesSubForm() : form->currentWorkingTimesForm();
        if (c.newPeriod)
            dynamic_cast<FormDatePickerCore&>(edited.dateFromElement())
                .pickersChanged(QDate(2024, 3, 21), QTime(12, 0));
        setHours(edited, 3, QStringLiteral("6"));
        // The user closes the preferences window without confirming.
        form.reset();
        EXPECT_EQ(synced().stringValue(QStringLiteral("workingTimes")),
                  QStringLiteral("0,28800,28800,21600,28800,28800,0"));
        EXPECT_EQ(
            HistoricWorkingTime::decodeStored(synced().stringValue(QStringLiteral("historicWorkingTimes"))),
            c.history);
    }
}

TEST_F(PreferencesWorkingTimesFormTest, aHistoryThatDoesNotDecodeIsKeptAndReported) {
    const QString damaged = QStringLiteral("eyJub3QiOiAiYSBsaXN0In0=");
    store(kWeek, damaged);
    auto form = pane();
    EXPECT_TRUE(form->historyUnreadable());
    EXPECT_EQ(notices(*form),
              QStringList{localized(QStringLiteral("PreferencesWorkingTimesHistoryUnreadable"))});
    decide(*form, false);
    setHours(form->currentWorkingTimesForm(), 1, QStringLiteral("5"));
    click(form->currentWorkingTimesForm().confirmButton());
    EXPECT_EQ(synced().stringValue(QStringLiteral("workingTimes")),
              QStringLiteral("0,18000,28800,28800,28800,28800,0"));
    EXPECT_EQ(synced().stringValue(QStringLiteral("historicWorkingTimes")), damaged) << "never overwritten";
}

TEST_F(PreferencesWorkingTimesFormTest, anotherMembersTimesGoToTheServerOnly) {
    QJsonObject admin = memberJSON(QStringLiteral("m-admin"), QStringLiteral("Ada"), 1, 99);
    admin.insert("is_me", true);
    signIn(admin);
    store(kWeek, QString());
    QJsonObject other = memberJSON(QStringLiteral("m-3"), QStringLiteral("Cy"));
    other.insert("working_times", QStringLiteral("0,3600,3600,3600,3600,3600,0"));
    auto form = pane(decoded(other));
    server.script("PUT /v1/user", {{400, R"({"error":"not_allowed"})"}});
    decide(*form, false);
    setHours(form->currentWorkingTimesForm(), 1, QStringLiteral("2"));
    click(form->currentWorkingTimesForm().confirmButton());
    const QJsonObject sent = awaitRequest("PUT /v1/user");
    EXPECT_EQ(sent.value("id").toString(), QStringLiteral("m-3"));
    EXPECT_EQ(sent.value("working_times").toString(), QStringLiteral("0,7200,3600,3600,3600,3600,0"));
    EXPECT_EQ(HistoricWorkingTime::decodeStored(sent.value("historic_working_times").toString()),
              QList<HistoricWorkingTime>());
    EXPECT_FALSE(sent.contains("name"));
    EXPECT_EQ(synced().stringValue(QStringLiteral("workingTimes")), kWeek) << "the user's own times stay";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !notices(*form).isEmpty(); }, 20000));
    EXPECT_EQ(notices(*form),
              QStringList{localized(QStringLiteral("PreferencesWorkingTimesServerSaveFailed"))});
}

TEST_F(PreferencesWorkingTimesFormTest, theUsersOwnMemberRecordAlsoWritesTheUsersOwnTimes) {
    QJsonObject flagged = memberJSON(QStringLiteral("m-admin"), QStringLiteral("Ada"), 1, 99);
    flagged.insert("is_me", true);
    signIn(flagged);
    // A record without the server's flag is the user's by the signed-in member's identifier.
    const QJsonObject records[] = {flagged,
                                   memberJSON(QStringLiteral("m-admin"), QStringLiteral("Ada"), 1, 99)};
    int sent = 0;
    for (const QJsonObject& record : records) {
        SCOPED_TRACE(record.contains("is_me") ? "flagged" : "unflagged");
        store(kWeek, QString());
        auto form = pane(decoded(record));
        server.script("PUT /v1/user", {{200, R"({"action":"updated"})"}});
        decide(*form, false);
        setHours(form->currentWorkingTimesForm(), 2, QStringLiteral("3"));
        click(form->currentWorkingTimesForm().confirmButton());
        EXPECT_EQ(awaitRequest("PUT /v1/user", ++sent).value("working_times").toString().toStdString(),
                  "0,28800,10800,28800,28800,28800,0");
        EXPECT_EQ(synced().stringValue(QStringLiteral("workingTimes")).toStdString(),
                  "0,28800,10800,28800,28800,28800,0");
    }
}

TEST_F(PreferencesWorkingTimesFormTest, aDayHoldsFrom0To24HoursAndTheWeeksTotalFollowsTheDays) {
    const struct {
        const char* sentence;
        QString hours;
        QString minutes;
        bool accepted;
        double mondayCounts; // what Monday adds to the week meanwhile
    } cases[] = {
        {"24 h is a whole day", QStringLiteral("24"), QStringLiteral("0"), true, 86400},
        {"23:59 fits", QStringLiteral("23"), QStringLiteral("59"), true, 86340},
        {"0 h is a day off", QStringLiteral("0"), QStringLiteral("0"), true, 0},
        {"24:01 is more than a day", QStringLiteral("24"), QStringLiteral("1"), false, 86400},
        {"99 h is more than a day", QStringLiteral("99"), QStringLiteral("0"), false, 86400},
        {"1,000,000,000 h is more than a day", QStringLiteral("1000000000"), QStringLiteral("0"), false,
         86400},
        {"-3 h is no working time", QStringLiteral("-3"), QStringLiteral("0"), false, 0},
    };
    const WorldFormatter& formatter = world->formatter();
    auto totalText = [&](double seconds) {
        return localized(QStringLiteral("PreferencesWorkingTimesTotalHint"))
            .arg(formatter.duration->decimalString(seconds, false, false, 2));
    };
    for (const auto& c : cases) {
        for (const bool newPeriod : {false, true}) {
            SCOPED_TRACE(std::string(c.sentence) + (newPeriod ? " in new times" : " in the current times"));
            store(kWeek, QString());
            auto form = pane();
            decide(*form, newPeriod);
            PreferencesConfigureWorkingTimesForm& edited =
                newPeriod ? *form->workingTimesTimesSubForm() : form->currentWorkingTimesForm();
            // New times need a start: tomorrow.
            if (newPeriod)
                dynamic_cast<FormDatePickerCore&>(edited.dateFromElement())
                    .pickersChanged(QDate(2024, 3, 21), QTime(12, 0));
            setHours(edited, 1, c.hours, c.minutes);
            // Monday and four days of 8 h.
            EXPECT_EQ(edited.totalElement().value(), totalText(c.mondayCounts + 4 * 28800))
                << "the week's total is the sum of days of at most 24 h";
            EXPECT_LE(edited.workingTimes().weekTotal(), 7 * 86400);
            click(edited.confirmButton());
            const Form& shown = newPeriod ? static_cast<const Form&>(edited) : *form;
            if (c.accepted) {
                EXPECT_TRUE(notices(shown).isEmpty());
                const QString expected = QStringLiteral("0,%1,28800,28800,28800,28800,0").arg(c.mondayCounts);
                EXPECT_EQ(synced().stringValue(QStringLiteral("workingTimes")), expected);
                continue;
            }
            EXPECT_EQ(notices(shown),
                      QStringList{localized(QStringLiteral("PreferencesWorkingTimesDayOutOfRange"))
                                      .arg(day(edited, 1).label())})
                << "the refusal names the day";
            EXPECT_EQ(synced().stringValue(QStringLiteral("workingTimes")), kWeek) << "nothing is stored";
            EXPECT_TRUE(form->historicWorkingTimes().isEmpty());
            if (!newPeriod) {
                EXPECT_FALSE(edited.isLocked()) << "the current times stay open for the correction";
            }
            // Corrected, the same confirm goes through and the notice goes.
            setHours(edited, 1, QStringLiteral("10"));
            click(edited.confirmButton());
            EXPECT_TRUE(notices(shown).isEmpty());
            EXPECT_EQ(synced().stringValue(QStringLiteral("workingTimes")),
                      QStringLiteral("0,36000,28800,28800,28800,28800,0"));
        }
    }
}

TEST_F(PreferencesWorkingTimesFormTest, storedDaysOfMoreThan24HoursAreShownAsWholeDays) {
    // 99 h on Monday and 1,000,000,000 h on Tuesday, as an earlier version or a peer stored them.
    store(QStringLiteral("0,356400,3600000000000,28800,28800,28800,0"), QString());
    Preferences::setHistoricWorkingTimeCache({}); // no periods left from an earlier test
    auto form = pane();
    PreferencesConfigureWorkingTimesForm& current = form->currentWorkingTimesForm();
    EXPECT_EQ(day(current, 1).value(), 86400);
    EXPECT_EQ(day(current, 2).value(), 86400);
    EXPECT_EQ(current.totalElement().value(),
              localized(QStringLiteral("PreferencesWorkingTimesTotalHint"))
                  .arg(world->formatter().duration->decimalString(2 * 86400 + 3 * 28800, false, false, 2)));
    EXPECT_EQ(synced().workingTimes(QDateTime(QDate(2024, 3, 18), QTime(9, 0))).weekTotal(),
              2 * 86400 + 3 * 28800)
        << "the readers of the stored text get whole days too";
}
