#include "app/Classes/charts/Chart.h"

#include "app/Classes/charts/ChartContent.h"
#include "app/Classes/charts/ChartEventAxis.h"
#include "app/Classes/charts/ChartTexts.h"
#include "app/Classes/charts/HorizontalDateAxis.h"
#include "app/Classes/charts/VerticalNumericAxis.h"
#include "app/Classes/settings/DateFormatter.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/PlatformToolTip.h"

#include <algorithm>

Chart::Chart(ChartContent* chartContent, HorizontalDateAxis* horizontalAxis,
             VerticalNumericAxis* verticalAxis, ChartEventAxis* eventAxis, double leftAxisPadding,
             double rightPadding, QWidget* parent)
    : ChartBaseView(parent), m_verticalAxis(verticalAxis), m_horizontalAxis(horizontalAxis),
      m_eventAxis(eventAxis), m_chartContent(chartContent), m_leftAxisPadding(leftAxisPadding),
      m_rightPadding(rightPadding), m_startDate(QDateTime::currentDateTime()), m_endDate(m_startDate),
      m_slots(std::make_shared<ChartGeometry::SlotCache>()) {
    m_chartContent->shareSlots(m_slots);
    if (m_eventAxis)
        m_eventAxis->shareSlots(m_slots);
}

void Chart::setupViews() {
    setInteractionEnabled(true);
    for (PlatformView* part :
         {static_cast<PlatformView*>(m_verticalAxis), static_cast<PlatformView*>(m_horizontalAxis),
          static_cast<PlatformView*>(m_eventAxis), static_cast<PlatformView*>(m_chartContent)}) {
        if (!part)
            continue;
        part->setParent(this);
        part->setInteractionEnabled(false);
        part->show();
    }
}

void Chart::setStartDate(const QDateTime& date) {
    if (date != m_startDate)
        m_slotDates.reset();
    m_startDate = date;
    m_chartContent->setStartDate(date);
    if (m_eventAxis)
        m_eventAxis->setStartDate(date);
    setViewNeedsLayout(true);
}

void Chart::setEndDate(const QDateTime& date) {
    if (date != m_endDate)
        m_slotDates.reset();
    m_endDate = date;
    m_chartContent->setEndDate(date);
    if (m_eventAxis)
        m_eventAxis->setEndDate(date);
    setViewNeedsLayout(true);
}

void Chart::setGroupingMode(DateGroupingMode mode) {
    if (mode != m_groupingMode)
        m_slotDates.reset();
    m_groupingMode = mode;
    m_chartContent->setGroupingMode(mode);
    if (m_eventAxis)
        m_eventAxis->setGroupingMode(mode);
    setViewNeedsLayout(true);
}

void Chart::setShowRevenue(bool showRevenue) {
    m_showRevenue = showRevenue;
    m_verticalAxis->setShowRevenue(showRevenue);
    setViewNeedsLayout(true);
}

void Chart::setShowNoDataHint(bool show) {
    ChartBaseView::setShowNoDataHint(show);
    setViewNeedsRedraw(true);
    m_chartContent->setHidden(show);
}

void Chart::placeParts() {
    const double inset = m_eventAxis ? eventAxisInset : 0;
    const double axisHeight = m_horizontalAxis->fixedHeight();
    const double axisTop = height() - axisHeight;
    const QRect between(0, int(inset), width(), std::max(0, int(axisTop - inset)));
    m_chartContent->setGeometry(between);
    m_verticalAxis->setGeometry(between);
    m_horizontalAxis->setGeometry(0, int(axisTop), width(), int(axisHeight));
    if (m_eventAxis)
        m_eventAxis->setGeometry(0, 0, width(), std::max(0, int(axisTop)));
}

ChartGeometry::ValueRange Chart::valueRange(const ChartContent& content, int slots) const {
    return ChartGeometry::valueRange(m_elements, content.stacksValues(), m_startDate, m_endDate,
                                     m_groupingMode, slots);
}

void Chart::layoutViews() {
    placeParts();
    const int slots = m_slots->index(m_startDate, m_endDate, m_groupingMode).count();
    const std::optional<ChartGeometry::SlotLayout> geometry =
        ChartGeometry::slotLayout(width() - m_leftAxisPadding - m_rightPadding, slots);
    // A reversed period or no room has no slot to draw into.
    setShowNoDataHint(m_elements.isEmpty() || !geometry);
    m_slotCount = geometry ? slots : 0;
    m_slotLayout = geometry.value_or(ChartGeometry::SlotLayout{});

    DateFormatter& formatter = m_horizontalAxis->dateFormatter();
    switch (m_groupingMode) {
    case DateGroupingMode::day:
        if (m_slotCount <= 7)
            formatter.setLocalizedDateFormatFromTemplate(QStringLiteral("dE"));
        else
            formatter.setDateFormat(QStringLiteral("d"));
        break;
    case DateGroupingMode::week:
        formatter.setDateFormat(QStringLiteral("'") + localized(QStringLiteral("CalendarWeekShort")) +
                                QStringLiteral("' w"));
        break;
    case DateGroupingMode::month:
        formatter.setDateFormat(QStringLiteral("MMM"));
        break;
    }

    m_horizontalAxis->setGroupingMode(m_groupingMode);
    m_horizontalAxis->setLeftPadding(m_leftAxisPadding);
    m_horizontalAxis->setElementWidth(m_slotLayout.elementWidth);
    m_horizontalAxis->setElementSpacing(m_slotLayout.elementSpacing);
    if (m_slotCount > 0 && !m_slotDates)
        m_slotDates = ChartGeometry::slotDates(m_startDate, m_groupingMode, m_slotCount);
    m_horizontalAxis->setDates(m_slotCount > 0 ? *m_slotDates : QList<QDateTime>());

    const ChartGeometry::ValueRange range = valueRange(*m_chartContent, m_slotCount);
    m_verticalAxis->setMinValue(range.minimum);
    m_verticalAxis->setMaxValue(range.maximum);

    if (m_eventAxis) {
        m_eventAxis->setLeftPadding(m_leftAxisPadding);
        m_eventAxis->setElementWidth(m_slotLayout.elementWidth);
        m_eventAxis->setElementSpacing(m_slotLayout.elementSpacing);
        m_eventAxis->setGroupingMode(m_groupingMode);
        m_eventAxis->setDates(m_horizontalAxis->dates());
    }

    m_chartContent->setNumberOfDays(m_slotCount);
    m_chartContent->setMaxNumberOfDays(m_slotCount >= 28 && m_slotCount <= 31 ? 31 : m_slotCount);
    m_chartContent->setLeftPadding(m_leftAxisPadding);
    m_chartContent->setMinValue(range.minimum);
    m_chartContent->setMaxValue(range.maximum);
    m_chartContent->setElementSpacing(m_slotLayout.elementSpacing);
    m_chartContent->setElementWidth(m_slotLayout.elementWidth);
}

void Chart::layoutNow() {
    if (width() <= 0 || height() <= 0)
        return;
    layoutViews();
    m_chartContent->layoutNow();
}

void Chart::movedTo(const QPointF& position) {
    if (!m_showTooltips)
        return;
    const QPointF inContent = m_chartContent->mapFrom(this, position);
    showTooltip(m_chartContent->isHidden() ? std::nullopt : m_chartContent->element(inContent), position);
}

void Chart::moveEnded() {
    if (m_chartToolTip)
        delete m_chartToolTip.data();
    m_chartToolTip = nullptr;
}

void Chart::rightClickedAt(const QPointF& position) {
    if (!m_showTooltips)
        return;
    const std::optional<QDateTime> date = m_horizontalAxis->date(m_horizontalAxis->mapFrom(this, position));
    if (date && rightClickHandler())
        rightClickHandler()(*date, position);
}

void Chart::showTooltip(const std::optional<ChartElement>& element, const QPointF& position) {
    if (!m_chartToolTip) {
        m_chartToolTip = new PlatformToolTip(this);
        m_chartToolTip->hide();
        m_chartToolTip->raise();
        return;
    }
    if (!element) {
        m_chartToolTip->hide();
        return;
    }
    m_chartToolTip->setLabel(element->label);
    m_chartToolTip->setHeadline(element->headline);
    if (m_showTooltipSublabel) {
        const QString valueText = ChartTexts::valueText(element->value, m_showRevenue);
        if (element->totalValue > 0) {
            m_chartToolTip->setSublabel(
                localized(QStringLiteral("ChartXofY"))
                    .arg(valueText, ChartTexts::valueText(element->totalValue, m_showRevenue)));
        } else {
            m_chartToolTip->setSublabel(valueText);
        }
    }
    const QPointF origin = toolTipPositionFor(position, *m_chartToolTip);
    m_chartToolTip->move(origin.toPoint());
    if (m_chartToolTip->width() > width())
        m_chartToolTip->resize(width(), m_chartToolTip->height());
    m_chartToolTip->raise();
    m_chartToolTip->show();
}
