#include "app/Classes/charts/VerticalNumericAxis.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/ChartGeometry.h"
#include "app/Classes/charts/ChartTexts.h"
#include "app/Classes/controls/NamedColors.h"

#include "PlinthWidgets/Drawing.h"

#include <QtGui/QPainter>

VerticalNumericAxis::VerticalNumericAxis(double fontSize, QWidget* parent)
    : PlatformView(parent), m_fontSize(fontSize) {}

void VerticalNumericAxis::setShowRevenue(bool showRevenue) {
    m_showRevenue = showRevenue;
    setViewNeedsRedraw(true);
}

void VerticalNumericAxis::setMinValue(double value) {
    m_minValue = value;
    setViewNeedsRedraw(true);
}

void VerticalNumericAxis::setMaxValue(double value) {
    m_maxValue = value;
    setViewNeedsRedraw(true);
}

double VerticalNumericAxis::lineHeight() {
    return ChartTexts::lineSize(QStringLiteral("Gg"), Charts::standardFont(12)).height();
}

void VerticalNumericAxis::redraw(QPainter& painter) {
    const QList<ChartGeometry::ValueLine> lines =
        ChartGeometry::valueLines(m_minValue, m_maxValue, height(), lineHeight(), m_showRevenue);
    for (const ChartGeometry::ValueLine& line : lines)
        drawValue(painter, line.value, line.y);
}

void VerticalNumericAxis::drawValue(QPainter& painter, double value, double y) {
    // A point-high rectangle on whole pixels: the same line, without stroking it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(0, y - 0.5, width(), 1), NamedColors::named(QStringLiteral("titleColor"), 0.2));
    painter.setRenderHint(QPainter::Antialiasing, true);
    ChartTexts::drawLine(painter, QPointF(0, y - 2), ChartTexts::valueText(value, m_showRevenue),
                         Charts::standardFont(m_fontSize), Qt::AlignLeft, TextVerticalAlignment::bottom,
                         NamedColors::named(QStringLiteral("titleColor"), 0.7));
}
