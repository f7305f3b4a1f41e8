#include "app/Classes/records/RecordsChartModel.h"

#include "../model/RecordsFixture.h"

#include "app/Classes/charts/RecordsChartGeometry.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"

namespace {

class FakeList : public RecordsChartList {
public:
    QList<RecordsListRow> dataList() const override { return rows; }
    QList<int> visibleRows() const override { return visible; }
    std::optional<double> firstRowFraction() const override { return firstFraction; }
    std::optional<double> lastRowFraction() const override { return lastFraction; }
    double width() const override { return listWidth; }

    QList<RecordsListRow> rows;
    QList<int> visible;
    std::optional<double> firstFraction = 0.0;
    std::optional<double> lastFraction = 0.0;
    double listWidth = 900;
};

class FakeChart : public RecordsChartView {
public:
    void setStartDate(const QDateTime& date) override { calls.append(QStringLiteral("start")), start = date; }
    void setEndDate(const QDateTime& date) override { calls.append(QStringLiteral("end")), end = date; }
    void setElements(const QList<RecordsChartElement>& set) override {
        calls.append(QStringLiteral("elements"));
        elements = set;
    }
    void setNeedsLayout() override { calls.append(QStringLiteral("layout")); }

    QStringList calls;
    QDateTime start;
    QDateTime end;
    QList<RecordsChartElement> elements;
};

} // namespace

// A list of two days: Wednesday 20 March 2024 with two rows, Tuesday with one.
class RecordsChartModelTest : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        alpha = project(QStringLiteral("Alpha"));
        alpha->setValue(QStringLiteral("color"), 0x4465F9);
        design = task(QStringLiteral("Design"), alpha);
        list.rows = {day(at(2024, 3, 20, 9), 2), record(design, at(2024, 3, 20, 9), 3600),
                     record(design, at(2024, 3, 20, 11), 600), day(at(2024, 3, 19, 8), 1),
                     record(design, at(2024, 3, 19, 8), 3600)};
        chartModel = std::make_unique<RecordsChartModel>(*filter, list, chart);
    }

    static std::shared_ptr<RecordGroup> day(const QDateTime& start, int entries) {
        auto group = std::make_shared<RecordGroup>();
        group->timeStart = start;
        for (int i = 0; i < entries; ++i)
            group->entries.append(EmptyCellData(EmptyCellData::CellType::loading));
        return group;
    }
    // `share` of the way back from the end of the day to its start.
    static QDateTime intoDay(const QDate& date, double share) {
        const QDateTime end(date, QTime(23, 59, 59));
        return end.addMSecs(qint64(share * double(end.msecsTo(QDateTime(date, QTime(0, 0))))));
    }
    template <class R, class T> R* trip(T* on, const QDateTime& start, qint64 seconds) {
        auto* made = createNewEntity<R>(*view);
        // Seconds kept, as a sync stores them.
        made->writeSilently([&] {
            made->setValue(QStringLiteral("timeStart"), start);
            made->setValue(QStringLiteral("timeEnd"), start.addSecs(seconds));
        });
        made->setToOne(QStringLiteral("relatedTask"), on);
        return made;
    }

    Project* alpha = nullptr;
    TimedTask* design = nullptr;
    FakeList list;
    FakeChart chart;
    std::unique_ptr<RecordsChartModel> chartModel;
};

TEST_F(RecordsChartModelTest, rowsAreSpreadThroughTheirDayFromItsEndAtTheHeader) {
    const struct {
        const char* sentence;
        qsizetype row;
        std::optional<QDateTime> date;
    } cases[] = {
        {"a header: the end of its day", 0, at(2024, 3, 20, 23, 59, 59)},
        {"the first of two rows: a third into the day", 1, intoDay(QDate(2024, 3, 20), 1.0 / 3)},
        {"the second: two thirds", 2, intoDay(QDate(2024, 3, 20), 2.0 / 3)},
        {"the only row of a day: half way", 4, intoDay(QDate(2024, 3, 19), 0.5)},
        {"one past the last row: all the way", 5, intoDay(QDate(2024, 3, 19), 1.0)},
        {"before the first row: the first header", -3, at(2024, 3, 20, 23, 59, 59)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(chartModel->date(list.rows, row.row), row.date);
    }
    EXPECT_FALSE(chartModel->date({EmptyCellData(EmptyCellData::CellType::loading)}, 0)) << "no header above";
    EXPECT_FALSE(chartModel->date({}, 0));
}

TEST_F(RecordsChartModelTest, theRangeCoversTheVisibleRowsInAsManyWholeDaysAsTheListIsWide) {
    // Every card of the range lies inside the strip, none cut off at an edge.
    const auto wholeCards = [this](double width) {
        const QList<RecordsChartGeometry::Column> columns =
            RecordsChartGeometry::columns(chart.start, chart.end, QSizeF(width, 100));
        return !columns.isEmpty() &&
               std::all_of(columns.cbegin(), columns.cend(), [width](const auto& column) {
                   return column.frame.left() >= 0 && column.frame.right() <= width &&
                          column.frame.width() > 0;
               });
    };
    // The top of the list, a header at the top edge: the range ends with its day.
    list.visible = {0, 1, 2};
    chartModel->updateVisibleDateRange();
    EXPECT_EQ(chart.end, at(2024, 3, 20, 23, 59, 59));
    EXPECT_EQ(chart.start, at(2024, 3, 18)) << "900 points: three days";
    EXPECT_TRUE(wholeCards(900));
    EXPECT_EQ(chart.calls, (QStringList{QStringLiteral("start"), QStringLiteral("layout"),
                                        QStringLiteral("end"), QStringLiteral("layout")}));

    // Scrolled to the end: the range runs from the bottom edge's day on.
    list.visible = {3, 4};
    list.lastFraction = 1.0;
    list.listWidth = 700;
    chartModel->updateVisibleDateRange();
    EXPECT_EQ(chart.start, at(2024, 3, 19));
    EXPECT_EQ(chart.end, at(2024, 3, 20, 23, 59, 59)) << "700 points: two days";
    EXPECT_TRUE(wholeCards(700));
}

TEST_F(RecordsChartModelTest, withoutDatesTheRangeEndsAtThePeriodsEndAndSpansAtLeastADay) {
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    list.rows = {EmptyCellData(EmptyCellData::CellType::noRecords)};
    list.visible = {0};
    for (const auto& [width, first] : {std::pair{900.0, 29}, {450.0, 31}, {200.0, 31}}) {
        SCOPED_TRACE(width);
        list.listWidth = width;
        chartModel->updateVisibleDateRange();
        EXPECT_EQ(chart.end, at(2024, 3, 31, 23, 59, 59));
        EXPECT_EQ(chart.start, at(2024, 3, first));
    }

    chart.calls.clear();
    list.firstFraction.reset();
    chartModel->updateVisibleDateRange();
    list.firstFraction = 0.0;
    list.visible.clear();
    chartModel->updateVisibleDateRange();
    EXPECT_TRUE(chart.calls.isEmpty()) << "no cell or no visible row: nothing to go by";
}

TEST_F(RecordsChartModelTest, barsStandForLongEnoughRecordsAbsencesOnceAndGaps) {
    Clock::setNowForTesting(at(2024, 3, 20, 12));
    auto* mileage = task<MileageTask>(QStringLiteral("Trips"), alpha);
    ATaskRecord* fiveMinutes = trip<MileageTaskRecord>(mileage, at(2024, 3, 20, 7), 300);
    ATaskRecord* justOver = trip<MileageTaskRecord>(mileage, at(2024, 3, 20, 6), 301);
    ATaskRecord* running = record(design, at(2024, 3, 20, 10), std::nullopt);
    ATaskRecord* justStarted = record(design, at(2024, 3, 20, 11, 59), std::nullopt);
    ATaskRecord* item = trip<FixedRateTaskRecord>(task<FixedRateTask>(QStringLiteral("Item"), alpha),
                                                  at(2024, 3, 20, 5), 3600);
    ATaskRecord* orphan = record(nullptr, at(2024, 3, 20, 4), 3600);
    NonWorkingRecord* sick = absence(at(2024, 3, 18), at(2024, 3, 20, 23, 59, 59));
    sick->setValue(QStringLiteral("subtype"), 1);
    const EmptyCellData gap(EmptyCellData::CellType::missingRecord, at(2024, 3, 19, 9), 1800,
                            QStringLiteral("d"));
    list.rows = {day(at(2024, 3, 20, 4), 8),
                 fiveMinutes,
                 justOver,
                 running,
                 justStarted,
                 item,
                 orphan,
                 NonWorkingDayCellData(sick, at(2024, 3, 20, 12)),
                 NonWorkingDayCellData(sick, at(2024, 3, 19, 12)),
                 day(at(2024, 3, 19, 9), 1),
                 gap};
    list.visible = {0};

    chartModel->updateChartElements();

    ASSERT_EQ(chart.elements.size(), 6) << "earliest first";
    const RecordsChartElement& absent = chart.elements[0];
    EXPECT_EQ(absent.startDate, at(2024, 3, 18));
    EXPECT_EQ(absent.color.rgb(), QColor::fromRgb(0x87C124).rgb());
    EXPECT_FALSE(absent.dashed);
    const RecordsChartElement& missing = chart.elements[1];
    EXPECT_EQ(missing.startDate, at(2024, 3, 19, 9));
    EXPECT_EQ(missing.endDate, at(2024, 3, 19, 9, 30));
    EXPECT_TRUE(missing.dashed);
    EXPECT_EQ(missing.color, NamedColors::named(QStringLiteral("cellTitleColor"), 0.5));
    EXPECT_EQ(std::get<ATaskRecord*>(chart.elements[2].data), orphan);
    EXPECT_EQ(chart.elements[2].color.rgb(), QColor::fromRgb(0xFFFFFF).rgb()) << "no task: white";
    EXPECT_EQ(std::get<ATaskRecord*>(chart.elements[3].data), justOver);
    EXPECT_EQ(chart.elements[3].color.rgb(), QColor::fromRgb(0x4465F9).rgb());
    EXPECT_EQ(std::get<ATaskRecord*>(chart.elements[4].data), running);
    EXPECT_EQ(chart.elements[4].endDate, at(2024, 3, 20, 12)) << "a running record ends now";
    EXPECT_EQ(std::get<ATaskRecord*>(chart.elements[5].data), justStarted)
        << "a running record shows from its first minute";
    EXPECT_EQ(chart.calls, (QStringList{QStringLiteral("elements"), QStringLiteral("layout")}));
}

TEST_F(RecordsChartModelTest, barsAreMadeOnlyInTheDayLayoutAndNearTheVisibleRows) {
    list.visible = {0};
    preferences().setRecordsGrouping(1);
    chartModel->updateChartElements();
    EXPECT_TRUE(chart.calls.isEmpty()) << "the chart keeps its bars";

    preferences().setRecordsGrouping(0);
    QList<RecordsListRow> rows{day(at(2024, 1, 1, 8), 200)};
    for (int i = 0; i < 200; ++i)
        rows.append(record(design, at(2024, 1, 1, 8).addSecs(i * 60), 3600));
    list.rows = rows;
    list.visible = {100, 101};
    chartModel->updateChartElements();
    ASSERT_EQ(chart.elements.size(), 30 + 2 + 70);
    EXPECT_EQ(std::get<ATaskRecord*>(chart.elements.first().data), std::get<ATaskRecord*>(rows[70]));
    EXPECT_EQ(std::get<ATaskRecord*>(chart.elements.last().data), std::get<ATaskRecord*>(rows[171]));
}
