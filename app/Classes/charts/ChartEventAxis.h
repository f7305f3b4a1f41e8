#pragma once

#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/ChartGeometry.h"
#include "app/Classes/charts/DateGroupingMode.h"

#include "PlinthWidgets/PlatformView.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QRectF>

#include <memory>
#include <optional>

// Markers over an axis chart: a dashed line across the chart at a date and a short label
// in the band above the content. Besides the owner's events it marks, when asked, where a
// new week, month or year begins. Crowded markers give way to the earlier one.
class ChartEventAxis : public PlatformView {
    Q_OBJECT
public:
    // A marker as it is drawn: where its line stands and the box its label takes.
    struct PlacedMarker {
        ChartEvent event;
        double x = 0;
        QRectF labelBox;
    };

    ChartEventAxis(bool showDateChangeEvents, double fontSize, QWidget* parent = nullptr);

    static constexpr double fixedHeight = 20;
    double fontSize() const { return m_fontSize; }
    bool showDateChangeEvents() const { return m_showDateChangeEvents; }

    double leftPadding() const { return m_leftPadding; }
    void setLeftPadding(double padding);
    double elementWidth() const { return m_elementWidth; }
    void setElementWidth(double width);
    double elementSpacing() const { return m_elementSpacing; }
    void setElementSpacing(double spacing);
    QDateTime startDate() const { return m_startDate; }
    void setStartDate(const QDateTime& date);
    QDateTime endDate() const { return m_endDate; }
    void setEndDate(const QDateTime& date);
    DateGroupingMode groupingMode() const { return m_groupingMode; }
    void setGroupingMode(DateGroupingMode mode);
    const QList<QDateTime>& dates() const { return m_dates; }
    void setDates(const QList<QDateTime>& dates);
    const QList<ChartEvent>& events() const { return m_events; }
    void setEvents(const QList<ChartEvent>& events);

    std::optional<int> elementIndex(const QDateTime& date) const;
    // Counts the slots in the owner's cache, which the owner's other parts share.
    void shareSlots(std::shared_ptr<ChartGeometry::SlotCache> slots);
    // Where a new week (day grouping, beating a new month), month (day and week grouping)
    // or year (month grouping) begins among `dates`.
    static QList<ChartEvent> dateChangeEvents(const QList<QDateTime>& dates, DateGroupingMode grouping);
    // The markers that the next redraw draws, in date order.
    QList<PlacedMarker> placedMarkers() const;

protected:
    void redraw(QPainter& painter) override;

private:
    const bool m_showDateChangeEvents;
    const double m_fontSize;
    double m_leftPadding = 0;
    double m_elementWidth = 0;
    double m_elementSpacing = 0;
    QDateTime m_startDate;
    QDateTime m_endDate;
    DateGroupingMode m_groupingMode = DateGroupingMode::day;
    QList<QDateTime> m_dates;
    QList<ChartEvent> m_events;
    std::shared_ptr<ChartGeometry::SlotCache> m_slots;
    // The date-change markers of the current dates and grouping.
    mutable std::optional<QList<ChartEvent>> m_dateChangeEvents;
};
