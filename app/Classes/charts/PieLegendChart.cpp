#include "app/Classes/charts/PieLegendChart.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/ChartText.h"
#include "app/Classes/controls/NamedColors.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/Drawing.h"

#include <QtGui/QPainter>

#include <limits>

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::max();

} // namespace

PieLegendChart::PieLegendChart(QWidget* parent) : ChartBaseView(parent) {}

double PieLegendChart::lineHeight() {
    return ChartText::size(QStringLiteral("Gg0"), Charts::standardFont(fontSize)).height();
}

PieChartGeometry::LegendLayout PieLegendChart::layout() const {
    return PieChartGeometry::legendLayout(size(), lineHeight(), int(m_elements.size()));
}

QList<BasicChartElement> PieLegendChart::shownElements() const {
    const int capacity = layout().capacity();
    if (m_elements.size() <= capacity)
        return m_elements;
    QList<BasicChartElement> shown = m_elements.first(capacity - 1);
    BasicChartElement other;
    other.color = NamedColors::named(QStringLiteral("taskBackgroundColor_macOS"));
    other.label = localized(QStringLiteral("ChartTasksOther"));
    other.value = 0;
    for (qsizetype i = capacity - 1; i < m_elements.size(); ++i)
        other.value += m_elements[i].value;
    shown.append(other);
    return shown;
}

void PieLegendChart::redraw(QPainter& painter) {
    ChartBaseView::redraw(painter);
    const QList<BasicChartElement> shown = shownElements();
    if (shown.isEmpty())
        return;
    const PieChartGeometry::LegendLayout legendLayout = layout();
    const double columnWidth = PieChartGeometry::legendColumnWidth(legendLayout, width());
    const QList<QPointF> origins =
        PieChartGeometry::legendOrigins(legendLayout, size(), lineHeight(), int(shown.size()));
    for (qsizetype i = 0; i < shown.size(); ++i)
        drawLegendItem(painter, shown[i], origins[i].x(), origins[i].y(), columnWidth);
}

void PieLegendChart::drawLegendItem(QPainter& painter, const BasicChartElement& element, double x, double y,
                                    double width) {
    const std::optional<long long> percent = PieChartGeometry::percentage(element.value, m_totalValue);
    if (!percent)
        return;
    const QFont regular = Charts::standardFont(fontSize);
    const QFont bold = Charts::standardFont(fontSize, QFont::Bold);
    const QString percentText = QStringLiteral("%1%").arg(*percent);
    const double percentWidth = ChartText::size(percentText, bold).width();
    const double labelWidth = ChartText::size(element.label, bold).width();
    const PieChartGeometry::LegendItem item =
        PieChartGeometry::legendItem(x, y, width, lineHeight(), percentWidth, labelWidth);
    const QColor titleColor = NamedColors::named(QStringLiteral("titleColor"));
    Drawing::drawCircle(painter, item.dot, element.color, true);
    if (item.labelMaxWidth > 0)
        ChartText::draw(painter, QPointF(item.labelX, y), element.label, regular, Qt::AlignLeft,
                        TextVerticalAlignment::top, item.labelMaxWidth, titleColor);
    if (item.leader)
        Drawing::drawDashedLine(painter, item.leader->first, item.leader->second,
                                NamedColors::named(QStringLiteral("titleColor"), 0.5), 1.0, {1, 7});
    ChartText::draw(painter, QPointF(x + width, y), percentText, bold, Qt::AlignRight,
                    TextVerticalAlignment::top, kNoLimit, titleColor);
}
