#pragma once

#include "app/Classes/model/rows/RecordGroup.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtGui/QColor>

#include <optional>

class RecordsFilterModel;

// One bar of the records day chart: a record, an absence, or a gap of missing time.
struct RecordsChartElement {
    QDateTime startDate;
    QDateTime endDate;
    double value = 0;
    QColor color;
    QString label;
    QString headline;
    bool dashed = false;
    // The list row the bar stands for.
    RecordsListRow data;
};

// What the chart model reads of the records list: its rows and the visible part of them.
class RecordsChartList {
public:
    virtual ~RecordsChartList() = default;

    virtual QList<RecordsListRow> dataList() const = 0;
    // The rows inside the visible area, in order; empty while the list is in no window.
    virtual QList<int> visibleRows() const = 0;
    // How far the visible area's bottom edge reaches up into the first visible row's cell,
    // from its bottom, as a share of the cell's height; none when the cell is not made.
    virtual std::optional<double> firstRowFraction() const = 0;
    // The same for the visible area's top edge in the last visible row's cell.
    virtual std::optional<double> lastRowFraction() const = 0;
    // Points.
    virtual double width() const = 0;
};

// What the chart model sets on the records day chart.
class RecordsChartView {
public:
    virtual ~RecordsChartView() = default;

    virtual void setStartDate(const QDateTime& date) = 0;
    virtual void setEndDate(const QDateTime& date) = 0;
    virtual void setElements(const QList<RecordsChartElement>& elements) = 0;
    virtual void setNeedsLayout() = 0;
};

// Keeps the day chart above the records list in step with it: the chart shows the dates of
// the visible rows, and bars for the rows around them. Owns no data; every call reads the
// list anew.
class RecordsChartModel {
public:
    static constexpr int rowsAbove = 30;
    static constexpr int rowsBelow = 70;
    // A finished record charted must last longer than this, in rounded seconds.
    static constexpr double minimumDuration = 300;
    // Points of the list's width per chart day, at least.
    static constexpr double dayWidth = 300;

    // All three outlive the model.
    RecordsChartModel(RecordsFilterModel& recordsFilter, RecordsChartList& list, RecordsChartView& chart);

    void updateVisibleDateRange();
    // Only in the day layout; the chart keeps its bars otherwise.
    void updateChartElements();
    // The moment a row stands for: a day's header its end, the rows below spread evenly
    // towards the day's start. Rows past the end continue the spread; none above the first
    // header.
    std::optional<QDateTime> date(const QList<RecordsListRow>& rows, qsizetype row) const;

private:
    RecordsFilterModel& m_recordsFilter;
    RecordsChartList& m_list;
    RecordsChartView& m_chart;
};
