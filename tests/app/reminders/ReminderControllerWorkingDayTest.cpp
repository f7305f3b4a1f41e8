#include "ReminderFixture.h"

#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/Date.h"
#include "Plinth/Localization.h"

namespace {

const QString kEveryDay = QStringLiteral("28800,28800,28800,28800,28800,28800,28800");
const QString kWeekdays = QStringLiteral("0,28800,28800,28800,28800,28800,0");
const QString kOpenVelt = QStringLiteral("openVelt");
const QString kStopTimer = QStringLiteral("stopTimer");

} // namespace

// The reminders of the working day, in Berlin time. Each case makes its own records and
// deletes them afterwards.
class ReminderControllerWorkingDayTest : public ReminderFixture {
protected:
    void TearDown() override {
        ModelEnvironment::setFormatter(nullptr);
        ReminderFixture::TearDown();
    }

    void forget(const QList<ManagedObject*>& made) {
        for (ManagedObject* object : made)
            view->deleteObject(object);
    }

    static Shown startTracking(const QDateTime& at) {
        return {at, QStringLiteral("Time to start tracking"),
                QStringLiteral("Nothing has been recorded today yet."), kOpenVelt};
    }
    static Shown stopTracking(const QDateTime& at) {
        return {at, QStringLiteral("Your working day is done"),
                QStringLiteral("Today's expected working time is reached. Stop the timer?"), kStopTimer};
    }
    static Shown unbooked(const QDateTime& at, const QString& duration) {
        return {at, QStringLiteral("Unbooked time"),
                duration + QStringLiteral(" of today's working time is not recorded yet."), kOpenVelt};
    }
    static Shown takeBreak(const QDateTime& at, const QString& since) {
        return {at, QStringLiteral("Time for a break"),
                QStringLiteral("You have been tracking since %1.").arg(since), kStopTimer};
    }
    static Shown lunch(const QDateTime& at) {
        return {at, QStringLiteral("Lunch break"), QStringLiteral("Time for lunch. Stop the timer?"),
                kStopTimer};
    }
};

TEST_F(ReminderControllerWorkingDayTest, StartTrackingComesOnTheWorkingDaysOfTheComingWeekWithoutARecord) {
    settings().setReminderStartTracking(at(2020, 6, 1, 9));
    const struct {
        const char* sentence;
        QDateTime now;
        QString week;
        std::function<QList<ManagedObject*>()> make;
        QList<QDateTime> reminders;
    } cases[] = {
        {"Monday 08:00: Monday to Friday, not the weekend",
         at(2024, 3, 18, 8),
         kWeekdays,
         {},
         {at(2024, 3, 18, 9), at(2024, 3, 19, 9), at(2024, 3, 20, 9), at(2024, 3, 21, 9),
          at(2024, 3, 22, 9)}},
        {"Monday 09:30: Tuesday to Friday, and not the next Monday",
         at(2024, 3, 18, 9, 30),
         kWeekdays,
         {},
         {at(2024, 3, 19, 9), at(2024, 3, 20, 9), at(2024, 3, 21, 9), at(2024, 3, 22, 9)}},
        {"a time entry started today at 08:30 takes today's away",
         at(2024, 3, 18, 8, 45),
         kWeekdays,
         [this] { return QList<ManagedObject*>{entry(design, at(2024, 3, 18, 8, 30), std::nullopt)}; },
         {at(2024, 3, 19, 9), at(2024, 3, 20, 9), at(2024, 3, 21, 9), at(2024, 3, 22, 9)}},
        {"so does a short absence this morning",
         at(2024, 3, 18, 8, 45),
         kWeekdays,
         [this] { return QList<ManagedObject*>{absence(at(2024, 3, 18, 7), at(2024, 3, 18, 8))}; },
         {at(2024, 3, 19, 9), at(2024, 3, 20, 9), at(2024, 3, 21, 9), at(2024, 3, 22, 9)}},
        {"a vacation day on Wednesday takes Wednesday's away",
         at(2024, 3, 18, 8),
         kWeekdays,
         [this] { return QList<ManagedObject*>{absence(at(2024, 3, 20), at(2024, 3, 20, 23, 59, 59))}; },
         {at(2024, 3, 18, 9), at(2024, 3, 19, 9), at(2024, 3, 21, 9), at(2024, 3, 22, 9)}},
        {"so does a holiday for everyone on the sixth day after today",
         at(2024, 3, 20, 8),
         kWeekdays,
         [this] {
             return QList<ManagedObject*>{
                 absence(at(2024, 3, 26), at(2024, 3, 26, 23, 59, 59), ATaskRecord::allUsersID())};
         },
         {at(2024, 3, 20, 9), at(2024, 3, 21, 9), at(2024, 3, 22, 9), at(2024, 3, 25, 9)}},
        {"a week over the spring change stays at 09:00",
         at(2024, 3, 28, 8),
         kEveryDay,
         {},
         {at(2024, 3, 28, 9), at(2024, 3, 29, 9), at(2024, 3, 30, 9), at(2024, 3, 31, 9), at(2024, 4, 1, 9),
          at(2024, 4, 2, 9), at(2024, 4, 3, 9)}},
        {"a week over the autumn change stays at 09:00",
         at(2024, 10, 24, 8),
         kEveryDay,
         {},
         {at(2024, 10, 24, 9), at(2024, 10, 25, 9), at(2024, 10, 26, 9), at(2024, 10, 27, 9),
          at(2024, 10, 28, 9), at(2024, 10, 29, 9), at(2024, 10, 30, 9)}},
        {"a week with 29 February",
         at(2024, 2, 26, 8),
         kWeekdays,
         {},
         {at(2024, 2, 26, 9), at(2024, 2, 27, 9), at(2024, 2, 28, 9), at(2024, 2, 29, 9), at(2024, 3, 1, 9)}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        Clock::setNowForTesting(row.now);
        preferences()->setValue(QStringLiteral("workingTimes"), row.week);
        const QList<ManagedObject*> made = row.make ? row.make() : QList<ManagedObject*>();
        rebuild();
        QList<Shown> expected;
        for (const QDateTime& date : row.reminders)
            expected.append(startTracking(date));
        EXPECT_EQ(showUntilNothingIsPending(expected), expected);
        forget(made);
    }
}

TEST_F(ReminderControllerWorkingDayTest, StartTrackingInTheRepeatedAutumnHourComesAtItsFirstPass) {
    settings().setReminderStartTracking(at(2020, 6, 1, 2, 30));
    preferences()->setValue(QStringLiteral("workingTimes"), kEveryDay);
    Clock::setNowForTesting(at(2024, 10, 27, 0, 30));
    rebuild();
    const QDateTime firstPass = secondPass(2, 30).addSecs(-3600);
    ASSERT_EQ(firstPass.offsetFromUtc(), 7200);
    const QList<Shown> expected{startTracking(firstPass),
                                startTracking(at(2024, 10, 28, 2, 30)),
                                startTracking(at(2024, 10, 29, 2, 30)),
                                startTracking(at(2024, 10, 30, 2, 30)),
                                startTracking(at(2024, 10, 31, 2, 30)),
                                startTracking(at(2024, 11, 1, 2, 30)),
                                startTracking(at(2024, 11, 2, 2, 30))};
    EXPECT_EQ(showUntilNothingIsPending(expected), expected);
}

// Wednesday 20 March 2024, 15:00; eight hours expected.
TEST_F(ReminderControllerWorkingDayTest, StopTrackingComesWhenTheRunningTimersFillTheExpectedDay) {
    const struct {
        const char* sentence;
        bool on;
        qint64 trackedBefore;
        bool running;
        bool halfDayAbsent;
        std::optional<QDateTime> reminder;
    } cases[] = {
        {"6 h tracked and a timer running: at 17:00", true, 21600, true, false, at(2024, 3, 20, 17)},
        {"an absence does not shorten the day", true, 21600, true, true, at(2024, 3, 20, 17)},
        {"no timer running: none", true, 21600, false, false, std::nullopt},
        {"the expected 8 h tracked already: none", true, 28800, true, false, std::nullopt},
        {"switched off: none", false, 21600, true, false, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        Clock::setNowForTesting(at(2024, 3, 20, 15));
        settings().setReminderEndTracking(row.on);
        QList<ManagedObject*> made{entry(design, at(2024, 3, 20, 6), row.trackedBefore)};
        if (row.running)
            made.append(entry(design, Clock::now(), std::nullopt));
        if (row.halfDayAbsent)
            made.append(absence(at(2024, 3, 20, 13), at(2024, 3, 20, 15)));
        rebuild();
        QList<Shown> expected;
        if (row.reminder)
            expected.append(stopTracking(*row.reminder));
        EXPECT_EQ(showUntilNothingIsPending(expected), expected);
        forget(made);
    }
}

// 18,000 s of 28,800 s tracked on Wednesday 20 March 2024; the reminder is set to 17:00 and
// durations show in decimal hours.
TEST_F(ReminderControllerWorkingDayTest, UnbookedTimeNamesWhatIsMissingInTheUsersDurationFormat) {
    WorldFormatter formatter;
    formatter.configure(std::nullopt, 1, std::nullopt);
    ModelEnvironment::setFormatter(&formatter);
    settings().setReminderMissingRecords(at(2020, 6, 1, 17));
    const struct {
        const char* sentence;
        QDateTime now;
        bool running;
        bool absentTwoHours;
        std::optional<Shown> reminder;
    } cases[] = {
        {"at 16:00 with no timer: 3 h at 17:00", at(2024, 3, 20, 16), false, false,
         unbooked(at(2024, 3, 20, 17), QStringLiteral("3 h"))},
        {"a two-hour absence is not missing", at(2024, 3, 20, 16), false, true,
         unbooked(at(2024, 3, 20, 17), QStringLiteral("1 h"))},
        {"a timer running: none", at(2024, 3, 20, 16), true, false, std::nullopt},
        {"at 18:00 the time has passed: nothing is pending", at(2024, 3, 20, 18), false, false, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        Clock::setNowForTesting(row.now);
        QList<ManagedObject*> made{entry(design, at(2024, 3, 20, 8), 18000)};
        if (row.running)
            made.append(entry(design, Clock::now(), std::nullopt));
        if (row.absentTwoHours)
            made.append(absence(at(2024, 3, 20, 13, 30), at(2024, 3, 20, 15, 30)));
        rebuild();
        EXPECT_EQ(controller->pendingIdentifiers().size(), row.running ? 0 : 1);
        const QList<Shown> expected = row.reminder ? QList<Shown>{*row.reminder} : QList<Shown>();
        EXPECT_EQ(showUntilNothingIsPending(expected), expected);
        forget(made);
    }
}

TEST_F(ReminderControllerWorkingDayTest, AReminderThatFellDueInTheSleepShowsOnWaking) {
    Clock::setNowForTesting(at(2024, 3, 20, 11));
    settings().setReminderLunchBreak(at(2020, 6, 1, 12, 30));
    rebuild();
    ASSERT_EQ(center().pendingRequestIdentifiers().size(), 1);
    // Asleep from 11:10 to 12:40: the program's own timers stood still meanwhile.
    Clock::setNowForTesting(at(2024, 3, 20, 12, 40));
    Q_EMIT activity.didWake();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.shown.size() == 1; }));
    EXPECT_EQ(server.shown.first().summary, localized("ReminderLunchBreakTitle"));
}

TEST_F(ReminderControllerWorkingDayTest, ABreakIsDueTheChosenTimeAfterTheLatestTimerStarted) {
    const struct {
        const char* sentence;
        int breakAfter;
        QDateTime now;
        QList<QDateTime> starts;
        std::optional<Shown> reminder;
    } cases[] = {
        {"timers from 09:00 and 10:00, a break after 2 h: at 12:00, naming 10:00",
         7200,
         at(2024, 3, 20, 11),
         {at(2024, 3, 20, 9), at(2024, 3, 20, 10)},
         takeBreak(at(2024, 3, 20, 12), QStringLiteral("10:00\u202FAM"))},
        {"a break setting of 0: none", 0, at(2024, 3, 20, 11), {at(2024, 3, 20, 10)}, std::nullopt},
        {"the break time has passed: none", 3600, at(2024, 3, 20, 11), {at(2024, 3, 20, 9)}, std::nullopt},
        {"no timer: none", 7200, at(2024, 3, 20, 11), {}, std::nullopt},
        {"from 01:30 summer time, two hours later is the second 02:30",
         7200,
         at(2024, 10, 27, 1, 45),
         {at(2024, 10, 27, 1, 30)},
         takeBreak(secondPass(2, 30), QStringLiteral("1:30\u202FAM"))},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        Clock::setNowForTesting(row.now);
        settings().setReminderBreakAfter(row.breakAfter);
        QList<ManagedObject*> made;
        for (const QDateTime& start : row.starts)
            made.append(entry(timed(web, "Timer"), start, std::nullopt));
        rebuild();
        const QList<Shown> expected = row.reminder ? QList<Shown>{*row.reminder} : QList<Shown>();
        EXPECT_EQ(showUntilNothingIsPending(expected), expected);
        forget(made);
    }
}

TEST_F(ReminderControllerWorkingDayTest, LunchComesAtItsTimeOnAWorkingDayStillAhead) {
    const struct {
        const char* sentence;
        QDateTime time;
        QDateTime now;
        QString week;
        bool absentAllDay;
        std::optional<QDateTime> reminder;
    } cases[] = {
        {"12:30 on a working day at 11:00: today at 12:30", at(2020, 6, 1, 12, 30), at(2024, 3, 20, 11),
         kWeekdays, false, at(2024, 3, 20, 12, 30)},
        {"at 13:00 lunch has passed: none", at(2020, 6, 1, 12, 30), at(2024, 3, 20, 13), kWeekdays, false,
         std::nullopt},
        {"a day of absence: none", at(2020, 6, 1, 12, 30), at(2024, 3, 20, 11), kWeekdays, true,
         std::nullopt},
        {"a Saturday: none", at(2020, 6, 1, 12, 30), at(2024, 3, 23, 11), kWeekdays, false, std::nullopt},
        {"02:30 on the day the clocks go back: the first 02:30", at(2020, 6, 1, 2, 30), at(2024, 10, 27, 1),
         kEveryDay, false, secondPass(2, 30).addSecs(-3600)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        Clock::setNowForTesting(row.now);
        settings().setReminderLunchBreak(row.time);
        preferences()->setValue(QStringLiteral("workingTimes"), row.week);
        QList<ManagedObject*> made;
        if (row.absentAllDay)
            made.append(absence(Date::startOfDay(row.now), Date::endOfDay(row.now)));
        rebuild();
        const QList<Shown> expected = row.reminder ? QList<Shown>{lunch(*row.reminder)} : QList<Shown>();
        EXPECT_EQ(showUntilNothingIsPending(expected), expected);
        forget(made);
    }
}
