#include "FormTestSupport.h"

#include "Plinth/Clock.h"
#include "support/TestSupport.h"
#include "Vellum/FormDatePickerCore.h"
#include "Vellum/FormFromToDatePickerCore.h"

#include <gtest/gtest.h>
#include <QtCore/QTimeZone>

using namespace FormTesting;

namespace {

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Berlin time, "now" pinned to Wednesday 20 March 2024, 12:00:30.
class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setNowForTesting(at(2024, 3, 20, 12, 0, 30)); }
    void TearDown() override { Clock::setNowForTesting(QDateTime()); }
    TestSupport::TimeZoneGuard zone{"Europe/Berlin"};
};

} // namespace

TEST_F(DatePickerTest, startsWithoutADateAndTickingTakesThePromptValueSecondsIncluded) {
    const auto picker = FormBase::make<FormDatePickerCore>();
    EXPECT_FALSE(picker->value());
    EXPECT_FALSE(picker->arePickersEnabled());
    EXPECT_FALSE(picker->isCheckBoxTicked());
    EXPECT_EQ(picker->shownDate(), Clock::now());
    ChangeWatch watch(*picker, [&] { return picker->value().value_or(QDateTime()); });

    picker->pickersChanged(QDate(2024, 1, 1), QTime(8, 0));
    EXPECT_FALSE(picker->value()) << "greyed-out pickers take no edit";
    picker->checkBoxClicked(true);
    EXPECT_EQ(picker->value(), Clock::now());
    EXPECT_TRUE(picker->arePickersEnabled());
    EXPECT_EQ(watch.count, 1);
    EXPECT_TRUE(watch.changedWhenNotified);
    EXPECT_EQ(watch.valueWhenNotified.toDateTime(), Clock::now());
    EXPECT_EQ(picker->lastChanged(), Clock::now()) << "the check box stamps nothing";

    picker->checkBoxClicked(false);
    EXPECT_FALSE(picker->value());
    EXPECT_EQ(watch.count, 2);
}

TEST_F(DatePickerTest, anEditOfThePickersMakesWholeMinutesInTheModesFields) {
    const struct {
        const char* sentence;
        DatePickerMode mode;
        QDate date;
        QTime time;
        QDateTime value;
    } cases[] = {
        {"date and time: the day of the one, the time of the other", DatePickerMode::dateTime,
         QDate(2024, 5, 2), QTime(9, 45, 59), at(2024, 5, 2, 9, 45)},
        {"date: the start of the day", DatePickerMode::date, QDate(2024, 2, 29), QTime(9, 45),
         at(2024, 2, 29)},
        {"time: the day the pickers show", DatePickerMode::time, QDate(2030, 1, 1), QTime(17, 5, 12),
         at(2024, 3, 20, 17, 5)},
        {"the hour the clocks skip in spring: the hour after", DatePickerMode::dateTime, QDate(2024, 3, 31),
         QTime(2, 30), at(2024, 3, 31, 3, 30)},
        {"the hour repeated in autumn: its first, summer-time pass", DatePickerMode::dateTime,
         QDate(2024, 10, 27), QTime(2, 30),
         QDateTime::fromSecsSinceEpoch(at(2024, 10, 27, 1, 30).toSecsSinceEpoch() + 3600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto picker = FormBase::make<FormDatePickerCore>();
        picker->setMode(c.mode);
        picker->setValue(at(2024, 3, 20, 8, 0, 15));
        Clock::advanceForTesting(60);
        picker->pickersChanged(c.date, c.time);
        EXPECT_EQ(picker->value()->toSecsSinceEpoch(), c.value.toSecsSinceEpoch());
        EXPECT_EQ(picker->lastChanged(), Clock::now());
        EXPECT_TRUE(picker->hasChanges());
    }
}

TEST_F(DatePickerTest, aStepBackIntoTheHourTheClocksSkipGoesOnBackPastIt) {
    const QDateTime winterHalfPastOne = at(2024, 3, 31, 1, 30);
    const QDateTime summerHalfPastThree = at(2024, 3, 31, 3, 30);
    ASSERT_EQ(winterHalfPastOne.secsTo(summerHalfPastThree), 3600);
    const struct {
        const char* sentence;
        DatePickerMode mode;
        QDateTime shown;
        QDate date;
        QTime time;
        FormDatePickerCore::Edit edit;
        QDateTime value;
    } cases[] = {
        {"an hour back from 03:30 summer time is 01:30 winter time", DatePickerMode::dateTime,
         summerHalfPastThree, QDate(2024, 3, 31), QTime(2, 30), FormDatePickerCore::Edit::stepTime,
         winterHalfPastOne},
        {"a minute back from 03:00 is 01:59", DatePickerMode::dateTime, at(2024, 3, 31, 3, 0),
         QDate(2024, 3, 31), QTime(2, 59), FormDatePickerCore::Edit::stepTime, at(2024, 3, 31, 1, 59)},
        {"a time alone steps back on the day shown", DatePickerMode::time, summerHalfPastThree,
         QDate(2000, 1, 1), QTime(2, 30), FormDatePickerCore::Edit::stepTime, winterHalfPastOne},
        {"an hour on from 01:30 winter time is 03:30 summer time", DatePickerMode::dateTime,
         winterHalfPastOne, QDate(2024, 3, 31), QTime(2, 30), FormDatePickerCore::Edit::set,
         summerHalfPastThree},
        {"a step back that lands outside the gap stays where it lands", DatePickerMode::dateTime,
         at(2024, 3, 31, 1, 30), QDate(2024, 3, 31), QTime(0, 30), FormDatePickerCore::Edit::stepTime,
         at(2024, 3, 31, 0, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto picker = FormBase::make<FormDatePickerCore>();
        picker->setMode(c.mode);
        picker->setValue(c.shown);
        picker->pickersChanged(c.date, c.time, c.edit);
        ASSERT_TRUE(picker->value());
        EXPECT_EQ(picker->value()->toSecsSinceEpoch(), c.value.toSecsSinceEpoch())
            << picker->value()->toString(Qt::ISODate).toStdString();
    }
}

TEST_F(DatePickerTest, aStepOfTheTimeMovesByTheTimeSteppedThroughBothPassesOfTheRepeatedHour) {
    // Berlin, 27 October 2024: 02:00 to 02:59 came twice, first in summer time (+02:00).
    const auto berlin = [](const char* iso) {
        return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    };
    const struct {
        const char* sentence;
        const char* shown;
        QTime stepped;
        const char* value;
    } cases[] = {
        {"an hour back from 03:30 is the second pass of 02:30", "2024-10-27T03:30:00+01:00", QTime(2, 30),
         "2024-10-27T02:30:00+01:00"},
        {"an hour back from the second pass is the first", "2024-10-27T02:30:00+01:00", QTime(1, 30),
         "2024-10-27T02:30:00+02:00"},
        {"an hour back from the first pass is 01:30", "2024-10-27T02:30:00+02:00", QTime(1, 30),
         "2024-10-27T01:30:00+02:00"},
        {"an hour on from 01:30 is the first pass", "2024-10-27T01:30:00+02:00", QTime(2, 30),
         "2024-10-27T02:30:00+02:00"},
        {"an hour on from the first pass is the second", "2024-10-27T02:30:00+02:00", QTime(3, 30),
         "2024-10-27T02:30:00+01:00"},
        {"an hour on from the second pass is 03:30", "2024-10-27T02:30:00+01:00", QTime(3, 30),
         "2024-10-27T03:30:00+01:00"},
        {"a minute back from the second pass's 02:00 is the first pass's 02:59", "2024-10-27T02:00:00+01:00",
         QTime(1, 59), "2024-10-27T02:59:00+02:00"},
        {"a minute on from the first pass's 02:59 is the second pass's 02:00", "2024-10-27T02:59:00+02:00",
         QTime(3, 0), "2024-10-27T02:00:00+01:00"},
        {"a step drops the seconds shown", "2024-05-06T08:00:15+02:00", QTime(7, 0),
         "2024-05-06T07:00:00+02:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto picker = FormBase::make<FormDatePickerCore>();
        picker->setValue(berlin(c.shown));
        picker->pickersChanged(berlin(c.shown).date(), c.stepped, FormDatePickerCore::Edit::stepTime);
        ASSERT_TRUE(picker->value());
        EXPECT_EQ(picker->value()->toSecsSinceEpoch(), berlin(c.value).toSecsSinceEpoch())
            << picker->value()->toTimeZone(QTimeZone("Europe/Berlin")).toString(Qt::ISODate).toStdString();
    }
}

TEST_F(DatePickerTest, aDayWhoseMidnightTheClocksSkipStartsAtTheGapsEnd) {
    TestSupport::TimeZoneGuard saoPaulo{"America/Sao_Paulo"};
    const auto picker = FormBase::make<FormDatePickerCore>();
    picker->setMode(DatePickerMode::date);
    picker->setValue(at(2018, 11, 1));
    picker->pickersChanged(QDate(2018, 11, 4), QTime());
    EXPECT_EQ(picker->value(),
              QDateTime::fromString(QStringLiteral("2018-11-04T01:00:00-02:00"), Qt::ISODate));
    picker->setMode(DatePickerMode::dateTime);
    picker->pickersChanged(QDate(2018, 11, 4), QTime(0, 45));
    EXPECT_EQ(picker->value(),
              QDateTime::fromString(QStringLiteral("2018-11-04T01:45:00-02:00"), Qt::ISODate));
}

TEST_F(DatePickerTest, writesFromCodeTellNobodyAndDisablingGreysOutEverything) {
    const auto picker = FormBase::make<FormDatePickerCore>();
    ChangeWatch watch(*picker, [] { return QVariant(); });
    picker->setValue(at(2024, 4, 1, 10, 0));
    picker->setPromptValue(at(2024, 4, 2));
    picker->setLastChanged(at(2020, 1, 1));
    EXPECT_EQ(picker->shownDate(), at(2024, 4, 1, 10, 0));
    EXPECT_EQ(watch.count, 0);
    EXPECT_FALSE(picker->hasChanges());

    picker->setEnabled(false);
    EXPECT_FALSE(picker->arePickersEnabled());
    picker->checkBoxClicked(false);
    EXPECT_TRUE(picker->value()) << "a disabled check box cannot be clicked";
    picker->setEnabled(true);
    EXPECT_TRUE(picker->arePickersEnabled());
    picker->setValue(std::nullopt);
    EXPECT_FALSE(picker->arePickersEnabled()) << "the pickers need a date as well";
}

TEST_F(DatePickerTest, aRangeKeepsItsEndFromBeforeItsStartWhileTheUserEdits) {
    enum class Edit { pickStart, pickEnd, tickStart, untickStart };
    const struct {
        const char* sentence;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        Edit edit;
        QDate date;
        std::optional<QDateTime> fromAfter;
        std::optional<QDateTime> toAfter;
    } cases[] = {
        {"a start after the end moves the end", at(2024, 3, 1), at(2024, 3, 10), Edit::pickStart,
         QDate(2024, 3, 15), at(2024, 3, 15), at(2024, 3, 15)},
        {"an end before the start moves the start", at(2024, 3, 1), at(2024, 3, 10), Edit::pickEnd,
         QDate(2024, 2, 20), at(2024, 2, 20), at(2024, 2, 20)},
        {"one day is a range", at(2024, 3, 1), at(2024, 3, 10), Edit::pickStart, QDate(2024, 3, 10),
         at(2024, 3, 10), at(2024, 3, 10)},
        {"a start without an end takes the end's prompt", std::nullopt, std::nullopt, Edit::tickStart,
         QDate(2024, 3, 5), at(2024, 3, 5), at(2024, 3, 20)},
        {"a start after the end's prompt moves the end to the start", std::nullopt, std::nullopt,
         Edit::tickStart, QDate(2024, 3, 25), at(2024, 3, 25), at(2024, 3, 25)},
        {"an end without a start gives the start the end's day", std::nullopt, at(2024, 3, 10), Edit::pickEnd,
         QDate(2024, 3, 5), at(2024, 3, 5), at(2024, 3, 5)},
        {"unticking the start clears the end", at(2024, 3, 1), at(2024, 3, 10), Edit::untickStart, QDate(),
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const auto range = FormBase::make<FormFromToDatePickerCore>();
        range->setShowsClearButton(true);
        range->setToPromptValue(at(2024, 3, 20));
        range->setFromValue(c.from);
        range->setToValue(c.to);
        ChangeWatch watch(*range, [] { return QVariant(); });
        switch (c.edit) {
        case Edit::pickStart:
            range->fromPicker().pickersChanged(c.date, QTime());
            break;
        case Edit::pickEnd:
            range->toPicker().pickersChanged(c.date, QTime());
            break;
        case Edit::tickStart:
            range->setFromPromptValue(c.date.startOfDay());
            range->fromPicker().checkBoxClicked(true);
            break;
        case Edit::untickStart:
            range->fromPicker().checkBoxClicked(false);
            break;
        }
        EXPECT_EQ(range->fromValue(), c.fromAfter);
        EXPECT_EQ(range->toValue(), c.toAfter);
        EXPECT_EQ(watch.count, 1) << "the form hears of each edit once";
        EXPECT_TRUE(range->hasChanges());
    }
}

TEST_F(DatePickerTest, aRangeIsTwoPickersInModeDateWhoseStatesItReadsAndWrites) {
    const auto range = FormBase::make<FormFromToDatePickerCore>();
    EXPECT_EQ(range->fromPicker().mode(), DatePickerMode::date);
    EXPECT_FALSE(range->fromPicker().showsClearButton());
    EXPECT_FALSE(range->fromPicker().arePickersEnabled())
        << "no way to enter a range until the form writes one";
    range->setShowsClearButton(true);
    EXPECT_TRUE(range->fromPicker().showsClearButton());
    EXPECT_FALSE(range->toPicker().showsClearButton());

    ChangeWatch watch(*range, [] { return QVariant(); });
    range->setFromValue(at(2024, 3, 10));
    range->setToValue(at(2024, 3, 1));
    EXPECT_EQ(range->fromValue(), at(2024, 3, 10)) << "code may write a range in the wrong order";
    EXPECT_EQ(watch.count, 0);

    range->setEnabled(false);
    EXPECT_FALSE(range->enabled());
    range->toPicker().setEnabled(true);
    EXPECT_TRUE(range->enabled()) << "enabled while either picker is";
    range->toPicker().pickersChanged(QDate(2024, 3, 12), QTime());
    EXPECT_TRUE(range->hasChanges());
    range->setHasChanges(false);
    EXPECT_FALSE(range->fromPicker().hasChanges());
    EXPECT_FALSE(range->toPicker().hasChanges());
}
