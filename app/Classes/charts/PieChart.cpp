#include "app/Classes/charts/PieChart.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/ChartText.h"
#include "app/Classes/charts/ChartValueText.h"
#include "app/Classes/controls/NamedColors.h"

#include "PlinthWidgets/Drawing.h"
#include "PlinthWidgets/PlatformToolTip.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

double eased(double from, double to, double progress) {
    return from + (to - from) * progress;
}

} // namespace

PieChart::PieChart(QWidget* parent) : ChartBaseView(parent) {
    setInteractionEnabled(true);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(int(animationSpeed * 1000));
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { animateTo(value.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { animateTo(1); });
}

QList<PieChartGeometry::Arc> PieChart::arcs() const {
    QList<PieChartGeometry::Arc> result;
    result.reserve(m_layers.size());
    for (const Layer& layer : m_layers)
        result.append(layer.current);
    return result;
}

bool PieChart::isAnimating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void PieChart::animateTo(double progress) {
    for (Layer& layer : m_layers) {
        layer.current = {eased(layer.from.start, layer.to.start, progress),
                         eased(layer.from.end, layer.to.end, progress)};
    }
    setViewNeedsRedraw(true);
}

void PieChart::layoutViews() {
    m_animation->stop();
    QList<double> values;
    values.reserve(m_elements.size());
    for (const BasicChartElement& element : m_elements)
        values.append(element.value);
    const QList<PieChartGeometry::Arc> targets = PieChartGeometry::arcs(values, m_totalValue);
    // A new arc grows out of the end of the arc before it.
    for (qsizetype i = m_layers.size(); i < targets.size(); ++i) {
        const double end = i > 0 ? m_layers[i - 1].current.end : 0;
        m_layers.append({std::nullopt, QColor(), {end, end}, {end, end}, {end, end}});
    }
    m_layers.resize(targets.size());
    for (qsizetype i = 0; i < targets.size(); ++i) {
        Layer& layer = m_layers[i];
        layer.data = m_elements[i];
        layer.color = m_elements[i].color;
        layer.from = layer.current;
        layer.to = targets[i];
        if (!m_elementsChanged)
            layer.current = layer.to;
    }
    if (m_elementsChanged && !m_layers.isEmpty())
        m_animation->start();
    m_elementsChanged = false;
    setViewNeedsRedraw(true);
}

void PieChart::redraw(QPainter& painter) {
    ChartBaseView::redraw(painter);
    const double w = width();
    const double h = height();
    const double side = std::min(w, h);
    const double lineWidth = PieChartGeometry::ringFactor * side;
    const QPointF center(w * 0.5, h * 0.5);
    for (const Layer& layer : m_layers) {
        if (!(layer.current.end > layer.current.start))
            continue;
        Drawing::drawArc(painter, layer.color, center, side * 0.5 - lineWidth * 0.5,
                         layer.current.start * 2 * std::numbers::pi, layer.current.end * 2 * std::numbers::pi,
                         false, lineWidth, Qt::FlatCap);
    }
    if (m_elements.isEmpty())
        return;
    const QString text = chartValueText(m_totalValue, m_showRevenue);
    const double fontSize = PieChartGeometry::totalFontSize(size(), textSpacing, [&text](double size) {
        return ChartText::size(text, Charts::standardFont(size)).width();
    });
    const QFont font = Charts::standardFont(fontSize);
    const QSizeF textSize = ChartText::size(text, font);
    ChartText::draw(painter, QPointF(w * 0.5, h * 0.5 - textSize.height() * 0.5), text, font,
                    Qt::AlignHCenter, TextVerticalAlignment::top, 0.8 * side,
                    NamedColors::named(QStringLiteral("titleColor")));
}

void PieChart::movedTo(const QPointF& position) {
    if (!m_toolTip) {
        m_toolTip = PlatformView::create<PlatformToolTip>(this);
        m_toolTip->hide();
        return;
    }
    m_toolTip->hide();
    const std::optional<double> fraction = PieChartGeometry::fractionAt(position, size());
    if (!fraction)
        return;
    const auto layer = std::find_if(m_layers.cbegin(), m_layers.cend(), [&fraction](const Layer& layer) {
        return layer.data && layer.current.start <= *fraction && *fraction <= layer.current.end;
    });
    if (layer == m_layers.cend())
        return;
    m_toolTip->setLabel(layer->data->label);
    m_toolTip->setHeadline(layer->data->headline);
    m_toolTip->setSublabel(chartValueText(layer->data->value, m_showRevenue));
    m_toolTip->move(toolTipPositionFor(position, *m_toolTip).toPoint());
    m_toolTip->resize(std::min(width(), m_toolTip->width()), m_toolTip->height());
    m_toolTip->show();
}

void PieChart::moveEnded() {
    delete m_toolTip;
    m_toolTip = nullptr;
}
