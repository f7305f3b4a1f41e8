#pragma once

#include "app/Classes/charts/ChartBaseView.h"
#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/ChartGeometry.h"
#include "app/Classes/charts/DateGroupingMode.h"

#include "PlinthWidgets/PlatformToolTip.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPointer>

#include <memory>
#include <optional>

class ChartContent;
class ChartEventAxis;
class HorizontalDateAxis;
class VerticalNumericAxis;

// The axis chart: a content view of bars or lines between a value axis, a date axis and an
// optional event axis. It works out the slots of the period, their width and spacing and the
// value range, hands them to its parts, and shows a tooltip for the element under the
// pointer. A period without slots, or without elements, shows the no-data hint.
class Chart : public ChartBaseView {
    Q_OBJECT
public:
    // The chart takes ownership of its parts.
    Chart(ChartContent* chartContent, HorizontalDateAxis* horizontalAxis, VerticalNumericAxis* verticalAxis,
          ChartEventAxis* eventAxis, double leftAxisPadding, double rightPadding, QWidget* parent = nullptr);

    static constexpr double eventAxisInset = 20;

    ChartContent* chartContent() const { return m_chartContent; }
    HorizontalDateAxis* horizontalAxis() const { return m_horizontalAxis; }
    VerticalNumericAxis* verticalAxis() const { return m_verticalAxis; }
    ChartEventAxis* eventAxis() const { return m_eventAxis; }
    PlatformToolTip* chartToolTip() const { return m_chartToolTip; }
    double leftAxisPadding() const { return m_leftAxisPadding; }
    double rightPadding() const { return m_rightPadding; }

    QDateTime startDate() const { return m_startDate; }
    void setStartDate(const QDateTime& date);
    QDateTime endDate() const { return m_endDate; }
    void setEndDate(const QDateTime& date);
    DateGroupingMode groupingMode() const { return m_groupingMode; }
    void setGroupingMode(DateGroupingMode mode);
    const QList<ChartElement>& elements() const { return m_elements; }
    // Only stores; the owner hands the same elements to the content view.
    void setElements(const QList<ChartElement>& elements) { m_elements = elements; }
    bool showRevenue() const { return m_showRevenue; }
    void setShowRevenue(bool showRevenue);
    bool showTooltips() const { return m_showTooltips; }
    void setShowTooltips(bool show) { m_showTooltips = show; }
    bool showTooltipSublabel() const { return m_showTooltipSublabel; }
    void setShowTooltipSublabel(bool show) { m_showTooltipSublabel = show; }

    void setShowNoDataHint(bool show) override;

    // The slots and their geometry of the last layout.
    int slotCount() const { return m_slotCount; }
    ChartGeometry::SlotLayout slotLayout() const { return m_slotLayout; }
    // The value range of the elements for `content`'s way of adding up.
    ChartGeometry::ValueRange valueRange(const ChartContent& content, int slots) const;

    // Lays out the chart and its parts at once, as a posted layout request would.
    void layoutNow();

    void showTooltip(const std::optional<ChartElement>& element, const QPointF& position);

protected:
    void setupViews() override;
    void layoutViews() override;
    void rightClickedAt(const QPointF& position) override;
    void movedTo(const QPointF& position) override;
    void moveEnded() override;

private:
    void placeParts();

    QPointer<PlatformToolTip> m_chartToolTip;
    VerticalNumericAxis* const m_verticalAxis;
    HorizontalDateAxis* const m_horizontalAxis;
    ChartEventAxis* const m_eventAxis;
    ChartContent* const m_chartContent;
    const double m_leftAxisPadding;
    const double m_rightPadding;
    QDateTime m_startDate;
    QDateTime m_endDate;
    DateGroupingMode m_groupingMode = DateGroupingMode::day;
    QList<ChartElement> m_elements;
    bool m_showRevenue = false;
    bool m_showTooltips = true;
    bool m_showTooltipSublabel = true;
    int m_slotCount = 0;
    ChartGeometry::SlotLayout m_slotLayout;
    // The period's slots, counted once for every part and layout until the period or the
    // grouping changes; their dates once there is room to show them.
    const std::shared_ptr<ChartGeometry::SlotCache> m_slots;
    std::optional<QList<QDateTime>> m_slotDates;
};
