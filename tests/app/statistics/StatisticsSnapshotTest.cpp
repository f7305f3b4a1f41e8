#include "StatisticsFixture.h"

#include "app/Classes/statistics/AbsenceColors.h"

namespace {

struct GroupingCase {
    const char* sentence;
    int days;
    DateGroupingMode mode;
    QString firstKey;
};

class StatisticsGroupingTest : public StatisticsFixture {};

TEST_F(StatisticsGroupingTest, PeriodLengthChoosesTheUnitAndItsKey) {
    const QList<GroupingCase> cases{
        {"31 whole days are grouped by day", 31, DateGroupingMode::day, QStringLiteral("20240301")},
        {"32 whole days are grouped by week", 32, DateGroupingMode::week, QStringLiteral("202409")},
        {"93 whole days are grouped by week", 93, DateGroupingMode::week, QStringLiteral("202409")},
        {"94 whole days are grouped by month", 94, DateGroupingMode::month, QStringLiteral("202403")},
    };
    for (const GroupingCase& row : cases) {
        SCOPED_TRACE(row.sentence);
        // From the first instant of 1 March to the last second of the day `days` later.
        period(QDate(2024, 3, 1), QDate(2024, 3, 1).addDays(row.days));
        EXPECT_EQ(statistics->dateGroupingMode(), row.mode);
        const StatisticsSnapshot snapshot = statistics->snapshot();
        EXPECT_EQ(snapshot.unitKey(at(2024, 3, 1, 10)), row.firstKey);
        EXPECT_EQ(snapshot.dayKey(at(2024, 3, 1, 10)), QStringLiteral("20240301"));
    }
}

TEST_F(StatisticsGroupingTest, AWeekAcrossNewYearIsOneUnitInBothLocales) {
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        StatisticsSnapshot snapshot;
        snapshot.dateGroupingMode = DateGroupingMode::week;
        snapshot.calendar.setLocale(locale);
        snapshot.calendar.setFirstWeekday(locale.firstDayOfWeek() == Qt::Monday ? 2 : 1);
        snapshot.calendar.setMinimumDaysInFirstWeek(locale.language() == QLocale::German ? 4 : 1);
        // The calendar year would split this week into "202452" and "202501".
        EXPECT_EQ(snapshot.unitKey(at(2024, 12, 31, 9)), QStringLiteral("202501"));
        EXPECT_EQ(snapshot.unitKey(at(2025, 1, 2, 9)), QStringLiteral("202501"));
        EXPECT_NE(snapshot.unitKey(at(2024, 12, 27, 9)), QStringLiteral("202501"));
    }
}

TEST_F(StatisticsGroupingTest, UnitsAfterTheFirst) {
    period(QDate(2024, 3, 20), QDate(2024, 3, 20));
    EXPECT_EQ(statistics->snapshot().numberOfUnits(), 0) << "one day in day grouping";
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(statistics->snapshot().numberOfUnits(), 30);
    period(QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_EQ(statistics->dateGroupingMode(), DateGroupingMode::month);
    EXPECT_EQ(statistics->snapshot().numberOfUnits(), 11);
}

TEST_F(StatisticsGroupingTest, GroupingKeyFollowsTheSetting) {
    Project* work = project(QStringLiteral("Work"), category(QStringLiteral("Office")));
    TimedTask* parent = task(QStringLiteral("Parent"), work);
    ATask* first = subtask(QStringLiteral("First"), parent);
    ATask* second = subtask(QStringLiteral("Second"), parent);
    record(first, at(2024, 3, 18, 9), 3600);
    record(second, at(2024, 3, 18, 11), 3600);
    record(parent, std::nullopt, std::nullopt);
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));

    struct Case {
        int setting;
        bool sameKey;
    };
    for (const Case& row : {Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(row.setting);
        preferences().setStatisticsRecordGroupingMode(row.setting);
        const StatisticsSnapshot snapshot = statistics->snapshot();
        const QList<StatsRecord> records = *StatsPeriodData::readRecords(
            *model, snapshot.filter, std::nullopt, false, false, [] { return false; });
        QStringList keys;
        for (const StatsRecord& each : records)
            keys.append(snapshot.groupingKey(each, true));
        ASSERT_EQ(keys.size(), 2) << "the record without a start is not in the period";
        EXPECT_EQ(keys[0] == keys[1], row.sameKey);
        EXPECT_TRUE(keys[0].startsWith(QStringLiteral("20240318")));
        EXPECT_EQ(keys[0].mid(8), row.setting == 2 ? parent->uniqueID() : first->uniqueID());
    }

    StatsRecord withoutStart;
    withoutStart.task = std::make_shared<StatsTaskInfo>();
    EXPECT_EQ(statistics->snapshot().groupingKey(withoutStart, true), QString());
    EXPECT_EQ(statistics->snapshot().groupingKey(withoutStart, false), QString());
}

TEST(AbsenceColorsTest, EveryStoredSubtypeHasAnOpaqueColour) {
    struct Case {
        const char* sentence;
        std::optional<qint64> stored;
        QRgb color;
    };
    const QList<Case> cases{
        {"vacation", 0, 0xFFB400},
        {"sick", 1, 0x87C124},
        {"other", 2, 0x7CE8DD},
        {"public holiday", 3, 0x7CE8DD},
        {"overtime compensation", 4, 0x7CE8DD},
        {"special leave", 5, 0x7CE8DD},
        {"missing reads as vacation", std::nullopt, 0xFFB400},
        {"6 reads as vacation", 6, 0xFFB400},
        {"-1 reads as vacation", -1, 0xFFB400},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.sentence);
        const QColor color = absenceColor(chartedSubtype(row.stored));
        EXPECT_EQ(color.rgb() & 0xFFFFFF, row.color);
        EXPECT_EQ(color.alphaF(), 1.0f);
    }
}

} // namespace
