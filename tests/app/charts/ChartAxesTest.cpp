#include "app/Classes/charts/ChartEventAxis.h"
#include "app/Classes/charts/HorizontalDateAxis.h"
#include "app/Classes/charts/VerticalNumericAxis.h"

#include "ChartsFixture.h"

#include "app/Classes/charts/ChartGeometry.h"
#include "app/Classes/charts/ChartTexts.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/settings/DateFormatter.h"

#include "Plinth/Clock.h"
#include "Plinth/Localization.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <memory>

namespace {

struct Label {
    int index;
    double fontSize;
    bool operator==(const Label&) const = default;
};

template <class Axis> class Recording : public Axis {
public:
    using Axis::Axis;
    QList<Label> labels;

    QImage paint() {
        QImage image(this->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        this->redraw(painter);
        return image;
    }

protected:
    void drawLabel(QPainter& painter, const QDateTime& date, int index, double fontSize) override {
        labels.append({index, fontSize});
        Axis::drawLabel(painter, date, index, fontSize);
    }
};

bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return false;
    return true;
}

QList<int> indices(const QList<Label>& labels) {
    QList<int> result;
    for (const Label& label : labels)
        result.append(label.index);
    return result;
}

class ChartAxesTest : public ChartsFixture {
protected:
    ChartAxesTest() : ChartsFixture(QLocale(QLocale::German, QLocale::Germany)) {}
    ~ChartAxesTest() override { Clock::setNowForTesting(QDateTime()); }

    template <class Axis>
    std::unique_ptr<Recording<Axis>> dateAxis(int count, DateGroupingMode grouping, double elementWidth,
                                              double spacing) {
        std::unique_ptr<Recording<Axis>> axis(PlatformView::create<Recording<Axis>>(12));
        axis->resize(1200, int(axis->fixedHeight()));
        axis->setGroupingMode(grouping);
        axis->setLeftPadding(50);
        axis->setElementWidth(elementWidth);
        axis->setElementSpacing(spacing);
        axis->setDates(ChartGeometry::slotDates(at(2023, 1, 2, 0), grouping, count));
        return axis;
    }
};

} // namespace

TEST_F(ChartAxesTest, MonthAxesLabelEachMonthUpTo15AndSpanFrom16) {
    auto fifteen = dateAxis<HorizontalDateAxis>(15, DateGroupingMode::month, 40, 30);
    fifteen->dateFormatter().setDateFormat(QStringLiteral("MMM"));
    fifteen->paint();
    EXPECT_EQ(fifteen->labels.size(), 15);

    auto sixteen = dateAxis<HorizontalDateAxis>(16, DateGroupingMode::month, 40, 30);
    EXPECT_FALSE(blank(sixteen->paint()));
    EXPECT_TRUE(sixteen->labels.isEmpty());
    EXPECT_EQ(ChartGeometry::monthSpan(sixteen->dates().first(), sixteen->dates().last()), 16);

    for (DateGroupingMode grouping :
         {DateGroupingMode::day, DateGroupingMode::week, DateGroupingMode::month}) {
        auto none = dateAxis<HorizontalDateAxis>(0, grouping, 40, 30);
        EXPECT_TRUE(blank(none->paint()));
    }
}

TEST_F(ChartAxesTest, NarrowSlotsGetSmallLabelsThenOnlyTheOddOnes) {
    auto roomy = dateAxis<HorizontalDateAxis>(7, DateGroupingMode::day, 50, 100);
    roomy->dateFormatter().setDateFormat(QStringLiteral("d"));
    roomy->paint();
    EXPECT_EQ(roomy->labels.first(), (Label{0, 12}));
    EXPECT_EQ(roomy->labels.size(), 7);

    auto narrow = dateAxis<HorizontalDateAxis>(31, DateGroupingMode::day, 4, 30);
    narrow->dateFormatter().setDateFormat(QStringLiteral("d"));
    narrow->paint();
    ASSERT_EQ(narrow->labels.size(), 15);
    EXPECT_EQ(narrow->labels.first(), (Label{1, 9}));
    EXPECT_EQ(narrow->labels.last().index, 29);
}

TEST_F(ChartAxesTest, HourAxisLabelsEveryFourHoursAndSkipsTheEighthsWhenTight) {
    auto wide = dateAxis<HorizontalHoursAxis>(24, DateGroupingMode::day, 40, 8);
    wide->paint();
    EXPECT_EQ(indices(wide->labels), (QList<int>{0, 4, 8, 12, 16, 20}));
    EXPECT_EQ(wide->dateFormatter().string(at(2023, 1, 2, 7)), QStringLiteral("07:00"));

    auto tight = dateAxis<HorizontalHoursAxis>(24, DateGroupingMode::day, 5, 2);
    tight->paint();
    EXPECT_EQ(indices(tight->labels), (QList<int>{4, 12, 20}));
}

// The heat map's slots carry the days from today on: a slot whose day has a clock change
// still reads the hour of its index, and so the axis draws the same whichever days it carries.
TEST_F(ChartAxesTest, HourAxisLabelsTheSameHoursOnDaysTheClocksChange) {
    // The slots' days begin at midnight in the zone of the case.
    const auto painted = [this](const QDate& firstDay) {
        auto axis = dateAxis<HorizontalHoursAxis>(24, DateGroupingMode::day, 40, 8);
        axis->setDates(ChartGeometry::slotDates(QDateTime(firstDay, QTime(0, 0)), DateGroupingMode::day, 24));
        return axis->paint();
    };
    const QImage plain = painted(QDate(2026, 1, 5));
    ASSERT_FALSE(blank(plain));
    const struct {
        const char* sentence;
        QByteArray zone;
        QDate firstDay;
    } cases[] = {
        {"Berlin, 29 March at index 4", "Europe/Berlin", QDate(2026, 3, 25)},
        {"Berlin, 25 October at index 8", "Europe/Berlin", QDate(2026, 10, 17)},
        {"New York, 8 March at index 12", "America/New_York", QDate(2026, 2, 24)},
        {"New York, 1 November at index 20", "America/New_York", QDate(2026, 10, 12)},
    };
    for (const auto& c : cases) {
        TestSupport::TimeZoneGuard zone(c.zone);
        EXPECT_TRUE(painted(c.firstDay) == plain) << c.sentence;
    }
}

TEST_F(ChartAxesTest, DateUnderAPointIsTheNearestSlotWithinThePeriod) {
    auto axis = dateAxis<HorizontalDateAxis>(7, DateGroupingMode::day, 50, 10);
    struct Case {
        double x;
        std::optional<int> index;
    };
    const Case cases[] = {{50, 0},           {79, 0}, {81, 1}, {410, 6}, {439, 6}, {460, std::nullopt},
                          {10, std::nullopt}};
    for (const Case& c : cases) {
        const std::optional<QDateTime> date = axis->date(QPointF(c.x, 5));
        EXPECT_EQ(date.has_value(), c.index.has_value()) << c.x;
        if (date && c.index) {
            EXPECT_EQ(*date, axis->dates()[*c.index]) << c.x;
        }
    }
    auto unset = dateAxis<HorizontalDateAxis>(7, DateGroupingMode::day, 0, 0);
    EXPECT_FALSE(unset->date(QPointF(60, 5)));
}

TEST_F(ChartAxesTest, TodaysLabelIsHighlightedAndWeekendsDimmed) {
    // The last is in a 53rd week, which the year before does not have.
    for (const QDate day : {QDate(2026, 6, 10), QDate(2024, 2, 29), QDate(2026, 12, 28)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const QDateTime today(day, QTime(0, 0));
        Clock::setNowForTesting(today.addSecs(10 * 3600));
        std::unique_ptr<Recording<HorizontalDateAxis>> axis(
            PlatformView::create<Recording<HorizontalDateAxis>>(12));
        axis->resize(500, int(axis->fixedHeight()));
        axis->setLeftPadding(0);
        axis->setElementWidth(50);
        axis->setElementSpacing(20);
        axis->dateFormatter().setDateFormat(QStringLiteral("d"));
        axis->setDates(ChartGeometry::slotDates(today.addDays(-3), DateGroupingMode::day, 7));
        QImage image = axis->paint();

        const QColor highlight = NamedColors::named(QStringLiteral("titleHighlightColor"));
        const auto hasHighlight = [&](int slot) {
            for (int y = 5; y < image.height(); ++y)
                for (int x = slot * 70; x < slot * 70 + 50; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() > 200 && std::abs(pixel.blue() - highlight.blue()) < 20 &&
                        std::abs(pixel.red() - highlight.red()) < 30)
                        return true;
                }
            return false;
        };
        for (int slot = 0; slot < 7; ++slot)
            EXPECT_EQ(hasHighlight(slot), slot == 3) << slot;

        // An earlier week with the same number, a year or more back, is not the current one.
        int weeksBack = 52;
        QDateTime earlier = Date::dateByAddingInterval(today, Date::DurationInterval::week, -weeksBack);
        while (Date::calendarWeek(earlier) != Date::calendarWeek(today) && weeksBack < 52 * 8)
            earlier = Date::dateByAddingInterval(today, Date::DurationInterval::week, -++weeksBack);
        ASSERT_EQ(Date::calendarWeek(earlier), Date::calendarWeek(today));
        axis->setGroupingMode(DateGroupingMode::week);
        axis->dateFormatter().setDateFormat(QStringLiteral("w"));
        axis->setDates({earlier, today});
        image = axis->paint();
        EXPECT_FALSE(hasHighlight(0));
        EXPECT_TRUE(hasHighlight(1));
    }
}

TEST_F(ChartAxesTest, EmptyValueAxisDrawsNothing) {
    std::unique_ptr<VerticalEmptyAxis> empty(PlatformView::create<VerticalEmptyAxis>(12));
    empty->resize(300, 200);
    empty->setMaxValue(36000);
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    empty->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(blank(image));

    std::unique_ptr<VerticalNumericAxis> values(PlatformView::create<VerticalNumericAxis>(12));
    values->resize(300, 200);
    values->setMaxValue(39600);
    values->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Grid line at 2 h: 200 − 200 × 7,200 / 39,600 = 164 (rounded).
    EXPECT_GT(image.pixelColor(250, 164).alpha(), 0);
    EXPECT_EQ(image.pixelColor(250, 150).alpha(), 0);
}

TEST_F(ChartAxesTest, ValueLabelsStandAtTheLeftEdgeInBothDirections) {
    // A right-to-left window paints with a right-to-left painter.
    class Values : public VerticalNumericAxis {
    public:
        using VerticalNumericAxis::VerticalNumericAxis;
        QImage paint(Qt::LayoutDirection direction) {
            QImage image(size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setLayoutDirection(direction);
            redraw(painter);
            return image;
        }
    };
    std::unique_ptr<Values> values(PlatformView::create<Values>(12));
    values->resize(300, 200);
    values->setMaxValue(39600);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // The label of the 2 h line, at y 164, stands just above its left end.
        EXPECT_FALSE(blank(values->paint(direction).copy(0, 140, 60, 22))) << direction;
    }
}

TEST_F(ChartAxesTest, DateChangeMarkersPreferTheWeekAndStandInTheGapBefore) {
    const QList<QDateTime> days = ChartGeometry::slotDates(at(2025, 1, 30, 0), DateGroupingMode::day, 6);
    const QList<ChartEvent> dayMarkers = ChartEventAxis::dateChangeEvents(days, DateGroupingMode::day);
    ASSERT_EQ(dayMarkers.size(), 2);
    EXPECT_EQ(dayMarkers[0].date.date(), QDate(2025, 2, 1));
    EXPECT_EQ(dayMarkers[0].name, QStringLiteral("Februar"));
    EXPECT_EQ(dayMarkers[1].date.date(), QDate(2025, 2, 3));
    EXPECT_EQ(dayMarkers[1].name, localized(QStringLiteral("CalendarWeekShort")) + QStringLiteral(" 6"));
    for (const ChartEvent& marker : dayMarkers) {
        EXPECT_EQ(marker.dateAlignment, ChartEvent::DateAlignment::left);
        EXPECT_FALSE(marker.color);
    }

    const QList<ChartEvent> yearMarkers = ChartEventAxis::dateChangeEvents(
        ChartGeometry::slotDates(at(2024, 11, 1, 0), DateGroupingMode::month, 4), DateGroupingMode::month);
    ASSERT_EQ(yearMarkers.size(), 1);
    EXPECT_EQ(yearMarkers[0].date.date(), QDate(2025, 1, 1));
    EXPECT_EQ(yearMarkers[0].name, QStringLiteral("2025"));

    const QList<ChartEvent> monthMarkers = ChartEventAxis::dateChangeEvents(
        ChartGeometry::slotDates(at(2024, 2, 19, 0), DateGroupingMode::week, 3), DateGroupingMode::week);
    ASSERT_EQ(monthMarkers.size(), 1);
    EXPECT_EQ(monthMarkers[0].date.date(), QDate(2024, 3, 4));
    EXPECT_EQ(monthMarkers[0].name, QStringLiteral("März"));

    EXPECT_TRUE(ChartEventAxis::dateChangeEvents({}, DateGroupingMode::day).isEmpty());
}

// Weeks set to start on Sunday where the locale starts them on Monday: the marker at the
// start of a week names that week by the calendar's count, not the week the day closes.
TEST_F(ChartAxesTest, WeekMarkersNumberTheWeeksOfTheFirstWeekdaySet) {
    DateCalendar sundayFirst = DateCalendar::autoupdatingCurrent();
    sundayFirst.setFirstWeekday(1);
    Date::setCalendar(sundayFirst);
    const QList<QDateTime> days = ChartGeometry::slotDates(at(2027, 3, 4, 0), DateGroupingMode::day, 7);
    const QList<ChartEvent> markers = ChartEventAxis::dateChangeEvents(days, DateGroupingMode::day);
    Date::setCalendar(DateCalendar::autoupdatingCurrent());
    ASSERT_EQ(markers.size(), 1);
    EXPECT_EQ(markers[0].date.date(), QDate(2027, 3, 7));
    EXPECT_EQ(sundayFirst.components(markers[0].date).weekOfYear, 10);
    EXPECT_EQ(markers[0].name.toStdString(),
              (localized(QStringLiteral("CalendarWeekShort")) + QStringLiteral(" 10")).toStdString());
}

TEST_F(ChartAxesTest, CrowdedMarkersGiveWayToTheEarlierOne) {
    std::unique_ptr<ChartEventAxis> axis(PlatformView::create<ChartEventAxis>(false, 12));
    axis->resize(600, 200);
    axis->setStartDate(at(2024, 3, 4, 0));
    axis->setEndDate(at(2024, 3, 10, 23));
    axis->setLeftPadding(50);
    axis->setElementWidth(50);
    axis->setElementSpacing(30);
    EXPECT_TRUE(axis->placedMarkers().isEmpty());

    const auto marker = [&](int day, const QString& name, std::optional<QColor> color,
                            ChartEvent::DateAlignment alignment = ChartEvent::DateAlignment::center) {
        return ChartEvent{name, at(2024, 3, day, 9), color, alignment};
    };
    axis->setEvents(
        {marker(6, QStringLiteral("Late"), std::nullopt), marker(4, QStringLiteral("Release"), Qt::red),
         marker(4, QStringLiteral("Same slot"), std::nullopt), marker(3, QStringLiteral("Before"), {}),
         marker(11, QStringLiteral("After"), {}), marker(10, QStringLiteral("Past the edge"), {}),
         marker(8, QStringLiteral("Gap"), {}, ChartEvent::DateAlignment::left)});
    const QList<ChartEventAxis::PlacedMarker> placed = axis->placedMarkers();
    QStringList names;
    for (const ChartEventAxis::PlacedMarker& entry : placed)
        names.append(entry.event.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Release"), QStringLiteral("Late"), QStringLiteral("Gap")}));

    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    const auto nameWidth = [&](const QString& name) { return ChartTexts::lineSize(name, font).width(); };
    EXPECT_EQ(placed[0].x, 75);
    EXPECT_DOUBLE_EQ(placed[0].labelBox.width(), nameWidth(QStringLiteral("Release")) + 28);
    EXPECT_EQ(placed[1].x, 235);
    EXPECT_DOUBLE_EQ(placed[1].labelBox.width(), nameWidth(QStringLiteral("Late")) + 10);
    // Left alignment: the middle of the gap before the slot.
    EXPECT_EQ(placed[2].x, 50 + 80 * 4 - 15);
}
