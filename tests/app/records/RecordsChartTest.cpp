#include "app/Classes/records/RecordsChart.h"

#include "../charts/ChartGeometryFixture.h"

#include "app/Classes/model/rows/EmptyCellData.h"

#include <QtGui/QImage>
#include <QtTest/QTest>

#include <memory>

// A strip of one week, Monday 18 to Sunday 24 March 2024, 700 points wide: each column is
// 100 wide, inset by 4, so its axis runs 52 points from x 20 to 72 of the column.
class RecordsChartTest : public ChartGeometryFixture {
protected:
    void SetUp() override {
        ChartGeometryFixture::SetUp();
        chart = std::make_unique<RecordsChart>();
        chart->resize(700, 200);
        chart->setStartDate(at(2024, 3, 18));
        chart->setEndDate(at(2024, 3, 24, 23, 59, 59));
        chart->addObserver(
            &observer,
            [this](EventProtocol*, const QVariant& data) {
                clicked.append(std::get<EmptyCellData>(data.value<RecordsListRow>()).date());
            },
            RecordsChart::Event::dataClicked);
    }

    static RecordsChartElement element(const QString& id, const QDateTime& start, const QDateTime& end,
                                       const QColor& color, bool dashed = false) {
        RecordsChartElement made;
        made.startDate = start;
        made.endDate = end;
        made.color = color;
        made.dashed = dashed;
        made.data = EmptyCellData(EmptyCellData::CellType::missingRecord, start, 0, id);
        return made;
    }

    void layOut(const QList<RecordsChartElement>& elements) {
        chart->setElements(elements);
        chart->setNeedsLayout();
        QCoreApplication::sendPostedEvents(chart.get(), QEvent::LayoutRequest);
    }

    QWidget* columnAt(int x, int y) { return chart->childAt(x, y); }
    void clickAt(int x, int y) {
        QWidget* column = columnAt(x, y);
        ASSERT_NE(column, nullptr);
        QTest::mouseClick(column, Qt::LeftButton, {}, column->mapFrom(chart.get(), QPoint(x, y)));
    }

    QObject observer;
    std::unique_ptr<RecordsChart> chart;
    // The start of each clicked bar, which its row carries.
    QList<QDateTime> clicked;
    const QColor red{0xE0, 0x20, 0x20};
    const QColor blue{0x20, 0x40, 0xE0};
    const QColor green{0x20, 0xC0, 0x40};
};

TEST_F(RecordsChartTest, eachDayDrawsItsBarsAndBarsOverMidnightInBothColumns) {
    layOut({element("nine", at(2024, 3, 20, 9), at(2024, 3, 20, 10), red),
            element("half past", at(2024, 3, 20, 9, 30), at(2024, 3, 20, 11), blue),
            element("night", at(2024, 3, 21, 22), at(2024, 3, 22, 2), green),
            element("dashed night", at(2024, 3, 23, 22), at(2024, 3, 24, 2), green, true)});
    const QImage image = chart->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const auto pixel = [&](int x, int y) { return image.pixelColor(QPoint(x * ratio, y * ratio)); };
    // Wednesday's column starts at 204 and its axis runs from 09:00 to 11:00: 09:00–10:00
    // from 224 to 250 on the first row, the overlapping 09:30–11:00 from 237 to 276 a row lower.
    EXPECT_EQ(pixel(230, 44), red);
    EXPECT_EQ(pixel(260, 55), blue);
    EXPECT_NE(pixel(260, 44), red);
    EXPECT_NE(pixel(260, 44), blue);
    // The night spans Thursday's axis from 22:00 and Friday's up to 02:00.
    EXPECT_EQ(pixel(304 + 60, 44), green);
    EXPECT_EQ(pixel(404 + 22, 44), green);
    // The dashed night belongs to Saturday alone: Sunday stays empty.
    EXPECT_NE(pixel(604 + 46, 44), green);
    EXPECT_EQ(chart->findChildren<QWidget*>().size(), 7);
}

TEST_F(RecordsChartTest, aClickAnnouncesTheBarUnderThePointerInItsOwnColumnOnly) {
    layOut({element("night", at(2024, 3, 20, 22), at(2024, 3, 21, 2), green),
            element("morning", at(2024, 3, 21, 8), at(2024, 3, 21, 9), red)});
    chart->grab();
    // Wednesday: the night fills the axis from 20 to 72; Thursday's axis runs from 00:00 to
    // 09:00, the night from 20 to 32 and the morning from 66 to 72.
    clickAt(204 + 50, 44);
    EXPECT_EQ(clicked, (QList<QDateTime>{at(2024, 3, 20, 22)}));
    clicked.clear();
    clickAt(304 + 69, 44);
    EXPECT_EQ(clicked, (QList<QDateTime>{at(2024, 3, 21, 8)}));
    clicked.clear();
    clickAt(304 + 50, 44);
    clickAt(304 + 69, 80);
    EXPECT_TRUE(clicked.isEmpty());
}

TEST_F(RecordsChartTest, barsThatFindNoRoomCanNoLongerBeClicked) {
    layOut({element("nine", at(2024, 3, 20, 9), at(2024, 3, 20, 10), red),
            element("half past", at(2024, 3, 20, 9, 30), at(2024, 3, 20, 11), blue)});
    chart->grab();
    clickAt(250, 55);
    EXPECT_EQ(clicked, (QList<QDateTime>{at(2024, 3, 20, 9, 30)}));
    clicked.clear();
    // 75 high leaves room for the first row only.
    chart->resize(700, 75);
    layOut(chart->elements());
    chart->grab();
    clickAt(250, 55);
    EXPECT_TRUE(clicked.isEmpty());
}

TEST_F(RecordsChartTest, columnsFollowThePeriodAndNoneAreLeftForAnEmptyOne) {
    layOut({});
    EXPECT_EQ(chart->findChildren<QWidget*>().size(), 7);
    QWidget* wednesday = columnAt(250, 100);
    chart->setStartDate(at(2024, 3, 20));
    chart->setEndDate(at(2024, 3, 21, 23, 59, 59));
    layOut({});
    EXPECT_EQ(chart->findChildren<QWidget*>().size(), 2);
    EXPECT_EQ(columnAt(4 + 100, 100), wednesday) << "a day kept in the period keeps its column";
    chart->setEndDate(at(2024, 3, 19));
    layOut({});
    EXPECT_TRUE(chart->findChildren<QWidget*>().isEmpty());
}
