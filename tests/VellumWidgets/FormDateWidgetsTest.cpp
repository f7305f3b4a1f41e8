#include "WidgetInput.h"

#include "Plinth/Clock.h"
#include "support/TestSupport.h"
#include "VellumWidgets/FormDatePicker.h"
#include "VellumWidgets/FormDurationInput.h"
#include "VellumWidgets/FormFromToDatePicker.h"

#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QToolButton>

namespace {

class DateWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::setNowForTesting(QDateTime(QDate(2024, 3, 20), QTime(12, 0, 30))); }
    void TearDown() override { Clock::setNowForTesting(QDateTime()); }
    TestSupport::TimeZoneGuard zone{"Europe/Berlin"};
    TestSupport::LocaleGuard locale{QLocale(QLocale::German, QLocale::Germany)};
};

} // namespace

TEST_F(DateWidgetsTest, theCheckBoxAndTheArrowKeysInThePickersChangeTheDate) {
    const auto picker = FormBase::make<FormDatePicker>();
    const auto window = WidgetInput::windowWith(picker->view());
    EXPECT_FALSE(picker->datePicker()->isEnabled());
    int reports = 0;
    picker->setValueChanged([&](FormElement&) { ++reports; });

    picker->clearDateButton()->click();
    EXPECT_EQ(picker->value(), Clock::now());
    EXPECT_TRUE(picker->datePicker()->isEnabled());
    picker->datePicker()->setFocus();
    WidgetInput::key(picker->datePicker(), Qt::Key_Up);
    EXPECT_EQ(picker->value(), QDateTime(QDate(2024, 3, 21), QTime(12, 0))) << "one day on, whole minutes";
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(picker->responderViews(), (QList<QWidget*>{picker->datePicker(), picker->timePicker()}));

    picker->setMode(DatePickerMode::time);
    EXPECT_TRUE(picker->datePicker()->isHidden());
    EXPECT_EQ(picker->responderViews(), QList<QWidget*>{picker->timePicker()});
    picker->setValue(std::nullopt);
    EXPECT_FALSE(picker->clearDateButton()->isChecked());
    EXPECT_EQ(reports, 2) << "writes from code tell nobody";
}

TEST_F(DateWidgetsTest, theHourStepsPassTheSpringChangeBothWays) {
    const auto picker = FormBase::make<FormDatePicker>();
    picker->setValue(QDateTime(QDate(2024, 3, 31), QTime(3, 30)));
    const auto window = WidgetInput::windowWith(picker->view());
    QTimeEdit* time = picker->timePicker();
    time->setFocus();
    time->setCurrentSection(QDateTimeEdit::HourSection);
    const QDateTime halfPastThree = *picker->value();
    WidgetInput::key(time, Qt::Key_Down);
    EXPECT_EQ(picker->value()->secsTo(halfPastThree), 3600) << "one hour back, to 01:30 winter time";
    EXPECT_EQ(time->time(), QTime(1, 30));
    WidgetInput::key(time, Qt::Key_Down);
    EXPECT_EQ(time->time(), QTime(0, 30));
    WidgetInput::key(time, Qt::Key_Up);
    WidgetInput::key(time, Qt::Key_Up);
    EXPECT_EQ(picker->value(), halfPastThree);
    EXPECT_EQ(time->time(), QTime(3, 30));
}

TEST_F(DateWidgetsTest, theHourStepsPassTheAutumnChangeAnHourAtATimeThroughBothPasses) {
    const auto picker = FormBase::make<FormDatePicker>();
    const QDateTime halfPastThree(QDate(2024, 10, 27), QTime(3, 30));
    picker->setValue(halfPastThree);
    const auto window = WidgetInput::windowWith(picker->view());
    QTimeEdit* time = picker->timePicker();
    time->setFocus();
    time->setCurrentSection(QDateTimeEdit::HourSection);
    // 02:30 shows twice, in summer and in winter time: each step is one hour.
    const struct {
        Qt::Key key;
        qint64 hoursFromHalfPastThree;
        QTime shown;
    } steps[] = {
        {Qt::Key_Down, -1, QTime(2, 30)}, {Qt::Key_Down, -2, QTime(2, 30)}, {Qt::Key_Down, -3, QTime(1, 30)},
        {Qt::Key_Up, -2, QTime(2, 30)},   {Qt::Key_Up, -1, QTime(2, 30)},   {Qt::Key_Up, 0, QTime(3, 30)},
    };
    for (const auto& step : steps) {
        WidgetInput::key(time, step.key);
        ASSERT_TRUE(picker->value());
        EXPECT_EQ(halfPastThree.secsTo(*picker->value()), step.hoursFromHalfPastThree * 3600)
            << picker->value()->toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(time->time(), step.shown);
    }
}

TEST(DatePickerWidget, theDatePickerShowsTheYearInFull) {
    const std::pair<QLocale, QString> cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("3/20/2024")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("20.03.2024")},
        {QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("2024/03/20")},
    };
    for (const auto& [locale, shown] : cases) {
        TestSupport::LocaleGuard guard{locale};
        const auto picker = FormBase::make<FormDatePicker>();
        picker->setValue(QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
        EXPECT_EQ(picker->datePicker()->text(), shown) << locale.name().toStdString();
    }
}

// Right to left, the fields still show the locale's order, and each key steps the part it
// is in; only the fields themselves are mirrored.
TEST(DatePickerWidget, theDateAndTimeKeepTheLocalesOrderRightToLeft) {
    TestSupport::LocaleGuard guard{QLocale(QLocale::English, QLocale::UnitedStates)};
    struct RightToLeft {
        RightToLeft() { QApplication::setLayoutDirection(Qt::RightToLeft); }
        ~RightToLeft() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } rightToLeft;
    const auto picker = FormBase::make<FormDatePicker>();
    picker->setValue(QDateTime(QDate(2024, 3, 20), QTime(13, 5)));
    const auto window = WidgetInput::windowWith(picker->view());
    QDateEdit* date = picker->datePicker();
    QTimeEdit* time = picker->timePicker();
    EXPECT_EQ(date->text(), QStringLiteral("3/20/2024"));
    EXPECT_EQ(time->text().simplified(), QStringLiteral("1:05 PM"));
    EXPECT_TRUE(date->isRightToLeft());
    EXPECT_TRUE(time->isRightToLeft());

    date->setFocus();
    date->setCurrentSection(QDateTimeEdit::MonthSection);
    WidgetInput::key(date, Qt::Key_Up);
    date->setCurrentSection(QDateTimeEdit::DaySection);
    WidgetInput::key(date, Qt::Key_Up);
    EXPECT_EQ(date->date(), QDate(2024, 4, 21));
    EXPECT_EQ(date->text(), QStringLiteral("4/21/2024"));
}

TEST(DatePickerWidget, theTimePickerShowsHourAndMinuteInEveryLocale) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        TestSupport::LocaleGuard guard{locale};
        const auto picker = FormBase::make<FormDatePicker>();
        const auto sections = picker->timePicker()->displayedSections();
        EXPECT_TRUE(sections & QDateTimeEdit::HourSection) << locale.name().toStdString();
        EXPECT_TRUE(sections & QDateTimeEdit::MinuteSection) << locale.name().toStdString();
        EXPECT_FALSE(sections & QDateTimeEdit::SecondSection) << locale.name().toStdString();
    }
}

TEST_F(DateWidgetsTest, aRangeMovesItsEndWhenTheUserMovesTheStartPastIt) {
    const auto range = FormBase::make<FormFromToDatePicker>();
    range->setFromValue(QDateTime(QDate(2024, 3, 1), QTime()));
    range->setToValue(QDateTime(QDate(2024, 3, 1), QTime()));
    const auto window = WidgetInput::windowWith(range->view());
    EXPECT_EQ(range->toTextField()->text(), "-");
    auto& from = static_cast<FormDatePicker&>(range->fromPicker());
    from.datePicker()->setFocus();
    WidgetInput::key(from.datePicker(), Qt::Key_Up);
    EXPECT_EQ(range->toValue(), QDateTime(QDate(2024, 3, 2), QTime()));
    EXPECT_TRUE(range->hasChanges());
    EXPECT_EQ(range->responderViews().size(), 2);
}

TEST_F(DateWidgetsTest, typingIntoADurationFieldReadsAtOnceAndTheLockDisablesTheFields) {
    const auto duration = FormBase::make<FormDurationInput>();
    duration->setHideLock(false);
    duration->setValue(15 * 60);
    const auto window = WidgetInput::windowWith(duration->view());
    double valueAtReport = 0;
    duration->setValueChanged([&](FormElement&) { valueAtReport = duration->value(); });
    QLineEdit* hours = duration->input(FormDurationInputCore::Field::hours);
    hours->clear();
    WidgetInput::type(hours, QStringLiteral("2"));
    EXPECT_EQ(valueAtReport, 8100);

    duration->lockButton()->click();
    EXPECT_TRUE(duration->isLocked());
    EXPECT_FALSE(hours->isEnabled());
    EXPECT_TRUE(duration->lockButton()->isChecked());

    duration->setWorkingDayLength(28800);
    EXPECT_TRUE(duration->input(FormDurationInputCore::Field::workingDays));
    EXPECT_EQ(duration->input(FormDurationInputCore::Field::hours)->width(), 50);
    EXPECT_EQ(duration->responderViews().size(), 3);
    duration->setValue(37800);
    EXPECT_EQ(duration->input(FormDurationInputCore::Field::workingDays)->text(), "1");
    EXPECT_EQ(duration->input(FormDurationInputCore::Field::minutes)->text(), "30");
}

// The user puts the cursor into one part of the time field (by a click, or Tab and Backtab)
// and types a whole time over the one shown.
TEST_F(DateWidgetsTest, aWholeTimeTypedOverTheShownOneReplacesItWhereverTheCursorIs) {
    const struct {
        const char* sentence;
        QLocale locale;
        QDateTimeEdit::Section cursorIn;
        QString typed;
        QTime shown;
        QTime made;
    } cases[] = {
        {"24 hours, cursor in the minutes", QLocale(QLocale::German, QLocale::Germany),
         QDateTimeEdit::MinuteSection, QStringLiteral("12:30"), QTime(17, 45), QTime(12, 30)},
        {"24 hours, cursor in the hours", QLocale(QLocale::German, QLocale::Germany),
         QDateTimeEdit::HourSection, QStringLiteral("12:30"), QTime(17, 45), QTime(12, 30)},
        {"24 hours, one digit of hour and a full stop", QLocale(QLocale::German, QLocale::Germany),
         QDateTimeEdit::MinuteSection, QStringLiteral("9.05"), QTime(17, 45), QTime(9, 5)},
        {"24 hours, digits alone change the part they go into", QLocale(QLocale::German, QLocale::Germany),
         QDateTimeEdit::MinuteSection, QStringLiteral("30"), QTime(17, 45), QTime(17, 30)},
        {"12 hours, cursor in AM/PM: the half of the day shown",
         QLocale(QLocale::English, QLocale::UnitedStates), QDateTimeEdit::AmPmSection, QStringLiteral("9:15"),
         QTime(17, 45), QTime(21, 15)},
        {"12 hours, cursor in the minutes, 12 in the afternoon is noon",
         QLocale(QLocale::English, QLocale::UnitedStates), QDateTimeEdit::MinuteSection,
         QStringLiteral("12:30"), QTime(17, 45), QTime(12, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        TestSupport::LocaleGuard guard{c.locale};
        const auto picker = FormBase::make<FormDatePicker>();
        picker->setValue(QDateTime(QDate(2024, 3, 20), c.shown));
        const auto window = WidgetInput::windowWith(picker->view());
        QTimeEdit* time = picker->timePicker();
        time->setFocus();
        ASSERT_TRUE(time->hasFocus());
        time->setCurrentSection(c.cursorIn);
        for (const QChar typed : c.typed) {
            // As a keyboard sends a colon: Shift goes down on its own first.
            const bool shifted = typed == QLatin1Char(':');
            if (shifted)
                QTest::keyPress(time, Qt::Key_Shift);
            QTest::keyClick(time, typed.toLatin1(), shifted ? Qt::ShiftModifier : Qt::NoModifier);
            if (shifted)
                QTest::keyRelease(time, Qt::Key_Shift, Qt::ShiftModifier);
        }
        QTest::keyClick(time, Qt::Key_Tab);
        EXPECT_EQ(picker->value(), QDateTime(QDate(2024, 3, 20), c.made))
            << "shown " << time->text().toStdString();
    }
}

// Dates read from the store are in UTC; the pickers show the local day and clock time of the
// same moment, and an edit keeps to that day.
TEST_F(DateWidgetsTest, aDateInUtcShowsTheLocalDayAndClockTimeOfItsMoment) {
    const struct {
        const char* sentence;
        QDateTime local;
    } cases[] = {
        {"an afternoon in winter time", QDateTime(QDate(2024, 3, 20), QTime(13, 0))},
        {"half past midnight, still the day before in UTC", QDateTime(QDate(2024, 3, 21), QTime(0, 30))},
        {"29 February in the evening", QDateTime(QDate(2024, 2, 29), QTime(23, 15))},
        {"the day the clocks go forward", QDateTime(QDate(2024, 3, 31), QTime(3, 30))},
        {"the first pass of the repeated hour",
         QDateTime(QDate(2024, 10, 27), QTime(0, 30)).addSecs(2 * 3600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        const QDateTime stored = QDateTime::fromMSecsSinceEpoch(c.local.toMSecsSinceEpoch(), Qt::UTC);
        const auto picker = FormBase::make<FormDatePicker>();
        picker->setValue(stored);
        const auto window = WidgetInput::windowWith(picker->view());
        EXPECT_EQ(picker->datePicker()->date(), c.local.date());
        EXPECT_EQ(picker->timePicker()->time(), c.local.time());

        // A new minute on the same day moves the moment by that minute.
        picker->pickersChanged(c.local.date(), c.local.time().addSecs(60));
        ASSERT_TRUE(picker->value());
        EXPECT_EQ(picker->value()->toMSecsSinceEpoch() - stored.toMSecsSinceEpoch(), 60'000);

        picker->setValue(stored);
        picker->setMode(DatePickerMode::time);
        picker->pickersChanged(QDate(), c.local.time().addSecs(60));
        ASSERT_TRUE(picker->value());
        EXPECT_EQ(picker->value()->toMSecsSinceEpoch() - stored.toMSecsSinceEpoch(), 60'000)
            << "a time alone keeps the local day";
    }
}
