#include "app/Classes/charts/RecordsChartGeometry.h"

#include "ChartGeometryFixture.h"

using namespace RecordsChartGeometry;

class RecordsChartGeometryTest : public ChartGeometryFixture {};

TEST_F(RecordsChartGeometryTest, aPeriodGivesOneInsetColumnPerDayItReaches) {
    struct Case {
        const char* what;
        QDateTime start;
        QDateTime end;
        QStringList keys;
    };
    const QList<Case> cases = {
        {"Monday to Sunday",
         at(2024, 3, 18),
         at(2024, 3, 24, 23, 59, 59),
         {"20240318", "20240319", "20240320", "20240321", "20240322", "20240323", "20240324"}},
        {"an end at midnight leaves out the day it starts",
         at(2024, 3, 18),
         at(2024, 3, 20),
         {"20240318", "20240319"}},
        {"over 29 February",
         at(2024, 2, 28),
         at(2024, 3, 1, 23, 59, 59),
         {"20240228", "20240229", "20240301"}},
        {"over the spring change of the clocks",
         at(2024, 3, 30),
         at(2024, 4, 1, 23, 59, 59),
         {"20240330", "20240331", "20240401"}},
        {"over the autumn change of the clocks",
         at(2024, 10, 26),
         at(2024, 10, 28, 23, 59, 59),
         {"20241026", "20241027", "20241028"}},
        {"an end before the start", at(2024, 3, 20), at(2024, 3, 18), {}},
        {"no time at all", at(2024, 3, 20), at(2024, 3, 20), {}},
    };
    for (const Case& c : cases) {
        const QList<Column> result = columns(c.start, c.end, {700, 100});
        QStringList keys;
        for (const Column& column : result) {
            keys.append(column.key);
            EXPECT_GT(column.frame.width(), 0) << c.what << " " << column.key.toStdString();
        }
        EXPECT_EQ(keys, c.keys) << c.what;
    }

    const QList<Column> week = columns(at(2024, 3, 18), at(2024, 3, 24, 23, 59, 59), {700, 100});
    for (qsizetype i = 0; i < week.size(); ++i) {
        EXPECT_NEAR(week[i].frame.x(), 100.0 * i + 4, 0.01);
        EXPECT_NEAR(week[i].frame.width(), 92, 0.01);
        EXPECT_EQ(week[i].frame.height(), 100);
    }
    EXPECT_TRUE(columns(at(2024, 3, 18), at(2024, 3, 19), {4, 100}).first().frame.isNull());
}

TEST_F(RecordsChartGeometryTest, aBarIsListedInEveryColumnItTouchesADashedOneOnlyInItsFirst) {
    // 27 February to 2 March 2024, over the leap day.
    const QList<Column> days = columns(at(2024, 2, 27), at(2024, 3, 2, 23, 59, 59), {500, 100});
    ASSERT_EQ(days.size(), 5);
    struct Case {
        const char* what;
        QDateTime start;
        QDateTime end;
        bool dashed;
        QList<qsizetype> columns;
    };
    const QList<Case> cases = {
        {"within a day", at(2024, 2, 28, 9), at(2024, 2, 28, 10), false, {1}},
        {"over midnight", at(2024, 2, 28, 22), at(2024, 2, 29, 2), false, {1, 2}},
        {"dashed over midnight", at(2024, 2, 28, 22), at(2024, 2, 29, 2), true, {1}},
        {"over two midnights", at(2024, 2, 28, 22), at(2024, 3, 1, 2), false, {1, 2, 3}},
        {"ending at midnight", at(2024, 2, 28, 22), at(2024, 2, 29), false, {1, 2}},
        {"from before the period", at(2024, 2, 20), at(2024, 2, 27, 1), false, {0}},
        {"dashed from before the period", at(2024, 2, 20), at(2024, 2, 27, 1), true, {}},
        {"after the period", at(2024, 3, 3, 9), at(2024, 3, 3, 10), false, {}},
        {"the period's last second", at(2024, 3, 2, 23, 59, 59), at(2024, 3, 3, 1), false, {4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(columnsOf(days, c.start, c.end, c.dashed), c.columns) << c.what;
}

TEST_F(RecordsChartGeometryTest, barsMoveDownWhenTheyOverlapAndKeepAPointApartWhenTheyTouch) {
    const QDateTime day = at(2024, 3, 20);
    const auto bar = [this](int fromHour, int fromMinute, int toHour) {
        return Bar{at(2024, 3, 20, fromHour, fromMinute), at(2024, 3, 20, toHour)};
    };
    struct Case {
        const char* what;
        QList<Bar> bars;
        double height;
        QList<std::optional<QRectF>> rects;
    };
    const QList<Case> cases = {
        {"an overlap moves down 11 points and the next bar stays there",
         {bar(9, 0, 10), bar(9, 30, 11), bar(11, 0, 12)},
         200,
         {QRectF(20, 40, 67, 8), QRectF(53, 51, 100, 8), QRectF(154, 51, 66, 8)}},
        {"touching bars keep one point between them",
         {bar(9, 0, 10), bar(10, 0, 11)},
         200,
         {QRectF(20, 40, 100, 8), QRectF(121, 40, 99, 8)}},
        {"rows below the room above the axis are not drawn",
         {bar(9, 0, 10), bar(9, 30, 11), bar(11, 0, 12)},
         80,
         {QRectF(20, 40, 67, 8), std::nullopt, std::nullopt}},
        {"no time between the ends draws no bar", {bar(9, 0, 9)}, 200, {std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layoutColumn(c.bars, day, {240, c.height}).rects, c.rects) << c.what;
}

TEST_F(RecordsChartGeometryTest, aBarOverMidnightReachesTheAxisEndInBothColumns) {
    const QList<Bar> bars = {{at(2024, 3, 20, 22), at(2024, 3, 21, 2)}};
    const ColumnLayout first = layoutColumn(bars, at(2024, 3, 20), {240, 200});
    const ColumnLayout second = layoutColumn(bars, at(2024, 3, 21), {240, 200});
    EXPECT_EQ(first.rects, (QList<std::optional<QRectF>>{QRectF(20, 40, 200, 8)}));
    EXPECT_EQ(first.rangeStart, at(2024, 3, 20, 22));
    EXPECT_EQ(first.rangeEnd, at(2024, 3, 20, 23, 59, 59));
    EXPECT_EQ(second.rects, (QList<std::optional<QRectF>>{QRectF(20, 40, 200, 8)}));
    EXPECT_EQ(second.rangeStart, at(2024, 3, 21));
    EXPECT_FALSE(layoutColumn({}, at(2024, 3, 20), {240, 200}).rangeStart);
}

TEST_F(RecordsChartGeometryTest, clicksHitEveryDrawnBarUnderThePointerAndNoUndrawnOne) {
    const QList<std::optional<QRectF>> rects = {QRectF(20, 40, 67, 8), std::nullopt, QRectF(20, 40, 30, 8)};
    EXPECT_EQ(hits(rects, {30, 44}), (QList<int>{0, 2}));
    EXPECT_EQ(hits(rects, {80, 44}), (QList<int>{0}));
    EXPECT_TRUE(hits(rects, {30, 60}).isEmpty());
}

TEST_F(RecordsChartGeometryTest, barsTurnToUtcAsTheTimeZoneWouldTurnThem) {
    const QList<QDateTime> dates = {
        at(2024, 3, 20, 9, 30),       at(2024, 2, 29, 23, 59, 59),
        at(2024, 3, 31, 1, 59),       at(2024, 3, 31, 3, 0),
        at(2024, 3, 31, 23, 0),       at(2024, 10, 27, 1, 30),
        at(2024, 10, 27, 2, 30),      at(2024, 10, 27, 3, 30),
        at(2024, 12, 31, 23, 59, 59), QDateTime(QDate(2024, 3, 20), QTime(9, 30), Qt::UTC),
    };
    UtcConverter converter;
    for (const QDateTime& date : dates) {
        const QDateTime utc = converter.toUtc(date);
        EXPECT_EQ(utc.timeSpec(), Qt::UTC) << date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(utc, date.toUTC()) << date.toString(Qt::ISODate).toStdString();
    }
}
