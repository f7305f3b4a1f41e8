#include "app/Classes/charts/ChartContent.h"

#include <QtCore/QEasingCurve>
#include <QtCore/QVariantAnimation>

#include <cmath>

ChartContent::ChartContent(QWidget* parent)
    : PlatformView(parent), m_startDate(QDateTime::currentDateTime()), m_endDate(m_startDate),
      m_slots(std::make_shared<ChartGeometry::SlotCache>()) {}

void ChartContent::setStartDate(const QDateTime& date) {
    m_startDate = date;
    setViewNeedsLayout(true);
}

void ChartContent::setEndDate(const QDateTime& date) {
    m_endDate = date;
    setViewNeedsLayout(true);
}

void ChartContent::setGroupingMode(DateGroupingMode mode) {
    m_groupingMode = mode;
    setViewNeedsLayout(true);
}

void ChartContent::shareSlots(std::shared_ptr<ChartGeometry::SlotCache> slots) {
    m_slots = std::move(slots);
}

void ChartContent::setMinValue(double value) {
    m_minValue = value;
    setViewNeedsLayout(true);
    setViewNeedsRedraw(true);
}

void ChartContent::setMaxValue(double value) {
    m_maxValue = value;
    setViewNeedsLayout(true);
}

void ChartContent::setElementWidth(double width) {
    m_elementWidth = width;
    setViewNeedsLayout(true);
}

void ChartContent::setElementSpacing(double spacing) {
    m_elementSpacing = spacing;
    setViewNeedsLayout(true);
}

void ChartContent::setLeftPadding(double padding) {
    m_leftPadding = padding;
    setViewNeedsLayout(true);
}

void ChartContent::setNumberOfDays(int count) {
    m_numberOfDays = count;
    setViewNeedsLayout(true);
}

void ChartContent::setMaxNumberOfDays(int count) {
    m_maxNumberOfDays = count;
    setViewNeedsLayout(true);
}

void ChartContent::setElements(const QList<ChartElement>& elements) {
    m_elements = elements;
    m_elementsChanged = isAnimated();
    setViewNeedsLayout(true);
}

std::optional<int> ChartContent::elementIndex(const QDateTime& date) const {
    return m_slots->index(m_startDate, m_endDate, m_groupingMode).indexOf(date);
}

std::optional<ChartElement> ChartContent::element(const QPointF&) const {
    return std::nullopt;
}

void ChartContent::layoutNow() {
    if (width() > 0 && height() > 0)
        layoutViews();
}

double ChartContent::heightFor(double value) const {
    const double h = value / (m_maxValue - m_minValue) * height();
    return std::isfinite(h) ? h : 0.0;
}

QVariantAnimation* ChartContent::makeAnimation() {
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(std::lround(m_animationSpeed * 1000)));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    return animation;
}
