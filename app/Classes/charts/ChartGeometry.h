#pragma once

#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/DateGroupingMode.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <cmath>
#include <optional>

// The geometry that the axis chart, its content and its axes share, as pure functions of
// plain values, so that it can be checked without drawing.
namespace ChartGeometry {

// Slots of a period: days, or the weeks or months it touches, both ends included. 0 when
// the end lies before the start or a date is invalid.
int slotCount(const QDateTime& startDate, const QDateTime& endDate, DateGroupingMode grouping);

// The slot of `date`: none outside start … end.
std::optional<int> elementIndex(const QDateTime& date, const QDateTime& startDate, const QDateTime& endDate,
                                DateGroupingMode grouping);

// The slots of one period, counted once, for mapping many dates: the same answer as
// elementIndex, found by a search among the slots' first instants.
class SlotIndex {
public:
    SlotIndex() = default;
    SlotIndex(const QDateTime& startDate, const QDateTime& endDate, DateGroupingMode grouping);

    int count() const { return int(m_starts.size()); }
    std::optional<int> indexOf(const QDateTime& date) const;

private:
    qint64 m_start = 0;
    qint64 m_end = -1;
    QList<qint64> m_starts;
};

// The slots of the last period asked for, shared by a chart's parts so that one count of
// them serves every part and layout until the period or the grouping changes.
class SlotCache {
public:
    const SlotIndex& index(const QDateTime& startDate, const QDateTime& endDate, DateGroupingMode grouping);

private:
    QDateTime m_startDate;
    QDateTime m_endDate;
    DateGroupingMode m_grouping = DateGroupingMode::day;
    std::optional<SlotIndex> m_index;
};

// Width of one slot and the gap between two, for `slots` slots in `availableWidth`.
struct SlotLayout {
    double elementWidth = 0;
    double elementSpacing = 0;
};
// None for no slot or no room.
std::optional<SlotLayout> slotLayout(double availableWidth, int slots);

// x of slot `index`: with one date alone it stands after one spacing.
double elementStart(double leftPadding, double elementWidth, double elementSpacing, int index, int count);

// The date of each slot: `startDate` moved by one step per slot.
QList<QDateTime> slotDates(const QDateTime& startDate, DateGroupingMode grouping, int slots);

// Elements whose value is NaN or infinite are left out of every sum and drawing.
inline bool isDrawable(const ChartElement& element) {
    return std::isfinite(element.value);
}

// The value scale: from the smallest to the largest value (or slot sum when stacking),
// 0 at most at the bottom, the top tenth left free.
struct ValueRange {
    double minimum = 0;
    double maximum = 0;
};
ValueRange valueRange(const QList<ChartElement>& elements, bool stacksValues, const QDateTime& startDate,
                      const QDateTime& endDate, DateGroupingMode grouping, int slots);

// The horizontal grid lines of a value axis.
struct ValueLine {
    double value = 0;
    double y = 0;
};
QList<ValueLine> valueLines(double minValue, double maxValue, double axisHeight, double lineHeight,
                            bool money);

// Which date labels a date axis draws: all, or the odd indices only when even the small
// size does not fit; the size they are drawn at.
struct DateLabelPlan {
    double fontSize = 0;
    bool thinned = false;
};
DateLabelPlan dateLabelPlan(double elementWidth, double fontSize, double sampleWidthAtSize,
                            double sampleWidthAtSmallSize);
inline constexpr double smallLabelFontSize = 9;

// Which hour labels an hour axis draws.
bool hourLabelShown(int index, bool sampleFits);

// The months of a month span, both ends counted.
qint64 monthSpan(const QDateTime& first, const QDateTime& last);

// The day, week (of this year) or month around `now`, for testing many dates against it.
struct Period {
    QDateTime start;
    QDateTime end;
    bool contains(const QDateTime& date) const { return start <= date && date <= end; }
};
Period currentPeriod(const QDateTime& now, DateGroupingMode grouping);

} // namespace ChartGeometry
