#include "app/Classes/charts/DotChart.h"

#include "ChartViewFixture.h"

#include "app/Classes/controls/NamedColors.h"

#include "Plinth/Clock.h"

#include <limits>
#include <memory>

class DotChartTest : public ChartViewFixture {
protected:
    void TearDown() override {
        Clock::setNowForTesting(QDateTime());
        ChartViewFixture::TearDown();
    }
    void SetUp() override {
        ChartViewFixture::SetUp();
        chart.reset(PlatformView::create<DotChart>());
        chart->resize(280, 270);
        chart->setRightClickHandler(
            [this](const QDateTime& date, const QPointF&) { rightClicked.append(date); });
    }

    void show(const QDateTime& start, const QDateTime& end, const QList<DotChartElement>& elements = {}) {
        chart->setStartDate(start);
        chart->setEndDate(end);
        chart->setElements(elements);
        layOut(*chart);
    }
    static DotChartElement day(const QDateTime& date, double value, double optimal) {
        DotChartElement element;
        element.date = date;
        element.value = value;
        element.optimalValue = optimal;
        element.label = QStringLiteral("label");
        return element;
    }

    std::unique_ptr<DotChart> chart;
    QList<QDateTime> rightClicked;
};

TEST_F(DotChartTest, theLengthOfThePeriodChoosesItsCalendars) {
    struct Case {
        const char* what;
        QDateTime start;
        QDateTime end;
        int grids;
        int columns;
        int rows;
        QStringList titles;
    };
    const QList<Case> cases = {
        {"one day", at(2024, 3, 20), at(2024, 3, 20, 23, 59, 59), 1, 1, 1, {""}},
        {"a week", at(2024, 3, 18), at(2024, 3, 24, 23, 59, 59), 1, 7, 1, {""}},
        {"a month", at(2024, 3, 1), at(2024, 3, 31, 23, 59, 59), 1, 7, 6, {""}},
        {"a quarter", at(2024, 3, 1), at(2024, 5, 31, 23, 59, 59), 3, 7, 6, {"Mar", "Apr", "May"}},
        {"a leap year",
         at(2024, 1, 1),
         at(2024, 12, 31, 23, 59, 59),
         12,
         7,
         6,
         {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
        {"more than a year", at(2024, 1, 1), at(2025, 2, 3), 0, 0, 0, {}},
        {"an end before the start", at(2024, 3, 20), at(2024, 3, 1), 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        show(c.start, c.end);
        ASSERT_EQ(chart->grids().size(), c.grids) << c.what;
        EXPECT_EQ(chart->showNoDataHint(), c.grids == 0) << c.what;
        QStringList titles;
        for (const DotChart::GridView* grid : chart->grids()) {
            EXPECT_EQ(grid->columns(), c.columns) << c.what;
            EXPECT_EQ(grid->rows(), c.rows) << c.what;
            titles.append(grid->monthName);
        }
        EXPECT_EQ(titles, c.titles) << c.what;
    }
}

TEST_F(DotChartTest, aMonthStartsWithItsFirstWeekAndKeepsOnlyItsOwnDays) {
    show(at(2024, 2, 1), at(2024, 2, 29, 23, 59, 59),
         {day(at(2024, 1, 31, 12), 3600, 28800), day(at(2024, 2, 29, 9), 3600, 28800),
          day(at(2024, 2, 29, 15), 7200, 28800)});
    const DotChart::GridView& grid = *chart->grids()[0];
    EXPECT_EQ(grid.startDate, at(2024, 2, 1));
    EXPECT_EQ(grid.endDate, at(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(grid.startDateExtended, at(2024, 1, 28)) << "the Sunday before";
    ASSERT_EQ(grid.dateToElement().size(), 1);
    EXPECT_EQ(grid.dateToElement().value("20240229").value, 7200) << "the later element of a day wins";

    // Laid out again for another size, the calendar keeps its dots; new elements replace them.
    chart->resize(300, 290);
    layOut(*chart);
    EXPECT_EQ(chart->grids()[0]->dateToElement().value("20240229").value, 7200);
    chart->setElements({day(at(2024, 2, 10, 9), 1800, 28800)});
    layOut(*chart);
    EXPECT_EQ(chart->grids()[0]->dateToElement().keys(), QStringList{"20240210"});
}

TEST_F(DotChartTest, dotsShowTheirDayAndARightClickHandsOverTheDayOfTheDotUnderThePointer) {
    // March 2024 from Sunday 25 February: cells of 40 × 40 below the 18-point header.
    show(at(2024, 3, 1), at(2024, 3, 31, 23, 59, 59),
         {day(at(2024, 3, 5, 12), 36000, 28800), day(at(2024, 2, 28, 12), 36000, 28800),
          day(at(2024, 3, 7, 12), std::numeric_limits<double>::quiet_NaN(), 28800)});
    const QImage image = paint(*chart);
    // 5 March: row 1, column 2; the dot stands 4 points below the cell's middle.
    EXPECT_EQ(image.pixelColor(100, 82), NamedColors::named("textStateWarning"));
    EXPECT_NE(image.pixelColor(140, 82), NamedColors::named("textStateWarning")) << "6 March has no value";
    EXPECT_NE(image.pixelColor(180, 82), NamedColors::named("textStateWarning")) << "a NaN draws nothing";

    mouse(*chart, QEvent::MouseButtonPress, {100, 78}, Qt::RightButton);
    EXPECT_EQ(rightClicked, (QList<QDateTime>{at(2024, 3, 5, 12)}));
    rightClicked.clear();
    mouse(*chart, QEvent::MouseButtonPress, {140, 78}, Qt::RightButton);
    mouse(*chart, QEvent::MouseButtonPress, {140, 38}, Qt::RightButton);
    EXPECT_TRUE(rightClicked.isEmpty()) << "6 March has no element, 28 February lies outside the month";
}

namespace {

enum class Ink { none, full, dimmed, highlight };

// How the day number in the upper half of a cell is drawn, by its darkest pixel over the light
// window and by whether any of its pixels is clearly blue.
Ink inkOf(const QImage& image, const QRect& region) {
    int darkest = 255;
    bool blue = false;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            darkest = std::min(darkest, qGray(pixel.rgb()));
            blue = blue || pixel.blue() - pixel.red() > 120;
        }
    }
    if (blue)
        return Ink::highlight;
    if (darkest < 110)
        return Ink::full;
    return darkest < 225 ? Ink::dimmed : Ink::none;
}

} // namespace

TEST_F(DotChartTest, dayNumbersDimWeekendsAndNeighbouringMonthsAndMarkTodayWithinTheMonth) {
    struct Case {
        const char* what;
        QLocale locale;
        QDate month;
        QDate today;
        QDate day;
        Ink ink;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale israel(QLocale::Hebrew, QLocale::Israel);
    const QDate february(2024, 2, 1);
    const QDate march(2024, 3, 1);
    const QDate october(2024, 10, 1);
    const QList<Case> cases = {
        {"today", us, february, {2024, 2, 14}, {2024, 2, 14}, Ink::highlight},
        {"a Monday", us, february, {2024, 2, 14}, {2024, 2, 12}, Ink::full},
        {"a Saturday", us, february, {2024, 2, 14}, {2024, 2, 10}, Ink::dimmed},
        {"a Sunday", us, february, {2024, 2, 14}, {2024, 2, 11}, Ink::dimmed},
        {"29 February", us, february, {2024, 2, 14}, {2024, 2, 29}, Ink::full},
        {"January before the month", us, february, {2024, 2, 14}, {2024, 1, 30}, Ink::dimmed},
        {"March after the month", us, february, {2024, 2, 14}, {2024, 3, 1}, Ink::dimmed},
        {"today in January, shown before the month", us, february, {2024, 1, 30}, {2024, 1, 30}, Ink::dimmed},
        {"a Friday where the weekend starts on Friday",
         israel,
         february,
         {2024, 2, 14},
         {2024, 2, 9},
         Ink::dimmed},
        {"a Sunday where the week starts on Sunday",
         israel,
         february,
         {2024, 2, 14},
         {2024, 2, 11},
         Ink::full},
        {"the Friday before the clocks go forward", us, march, {2024, 3, 29}, {2024, 3, 29}, Ink::highlight},
        {"the Sunday they go forward", us, march, {2024, 3, 29}, {2024, 3, 31}, Ink::dimmed},
        {"the Monday after they go back", us, october, {2024, 10, 28}, {2024, 10, 28}, Ink::highlight},
        {"November after the month", us, october, {2024, 10, 28}, {2024, 11, 1}, Ink::dimmed},
    };
    for (const Case& c : cases) {
        TestSupport::LocaleGuard locale(c.locale);
        Clock::setNowForTesting(QDateTime(c.today, QTime(10, 0)));
        show(QDateTime(c.month, QTime()), QDateTime(c.month.addMonths(1).addDays(-1), QTime(23, 59, 59)));
        const QImage image = paint(*chart);
        // Weeks from Sunday; cells of 40 × 40 below the 18-point header.
        const QDate firstCell = c.month.addDays(-(c.month.dayOfWeek() % 7));
        const qint64 index = firstCell.daysTo(c.day);
        const QRect upperHalf(int(index % 7) * 40, 18 + int(index / 7) * 40, 40, 20);
        EXPECT_EQ(inkOf(image, upperHalf), c.ink) << c.what;
    }
}
