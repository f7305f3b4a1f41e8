#include "app/Classes/charts/LegendChart.h"

#include "app/Classes/charts/ChartFont.h"
#include "app/Classes/charts/ChartText.h"
#include "app/Classes/charts/ChartValueText.h"
#include "app/Classes/charts/LegendChartGeometry.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"

#include "PlinthWidgets/Drawing.h"

#include <QtCore/QSet>
#include <QtCore/QVariantAnimation>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::max();
constexpr double kBarCornerRadius = 1;

QList<LegendChartGeometry::Row> rowsOf(const QList<BasicChartElement>& elements) {
    QList<LegendChartGeometry::Row> rows;
    rows.reserve(elements.size());
    for (const BasicChartElement& element : elements)
        rows.append({element.isTitle, element.value});
    return rows;
}

} // namespace

LegendChart::LegendChart(QWidget* parent) : ChartBaseView(parent) {
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(int(animationSpeed * 1000));
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { animateTo(value.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        animateTo(1);
        for (Bar& bar : m_bars)
            bar.oldWidth = bar.to;
    });
}

void LegendChart::setElements(const QList<BasicChartElement>& elements) {
    m_elements = elements;
    m_elementsChanged = true;
    setViewNeedsRedraw(true);
    setViewNeedsLayout(true);
}

void LegendChart::setShowRevenue(bool showRevenue) {
    m_showRevenue = showRevenue;
    m_elementsChanged = true;
    setViewNeedsRedraw(true);
    setViewNeedsLayout(true);
}

double LegendChart::rowHeight() {
    return ChartText::size(QStringLiteral("Gg"), Charts::standardFont(fontSize)).height();
}

QString LegendChart::valueText(double value) const {
    return chartValueText(value, m_showRevenue);
}

void LegendChart::updateTextWidths() {
    m_mainTextWidth = 0;
    m_valueTextWidth = 0;
    m_hasTitles = false;
    m_totalValue = LegendChartGeometry::total(rowsOf(m_elements));
    // One set of metrics per font, and each value text measured once: legends run to
    // thousands of rows, and many share a value.
    const QFontMetricsF regular(Charts::standardFont(fontSize));
    const QFontMetricsF bold(Charts::standardFont(fontSize, QFont::Bold));
    QSet<QString> measuredValues;
    for (const BasicChartElement& element : m_elements) {
        m_hasTitles = m_hasTitles || element.isTitle;
        const double labelWidth =
            std::ceil((element.isTitle ? bold : regular).horizontalAdvance(element.label));
        m_mainTextWidth = std::min(std::max(m_mainTextWidth, labelWidth), width() * 0.5);
        const QString value = valueText(element.value);
        if (measuredValues.contains(value))
            continue;
        measuredValues.insert(value);
        m_valueTextWidth = std::max(m_valueTextWidth, std::ceil(bold.horizontalAdvance(value)));
    }
    setShowNoDataHint(m_elements.isEmpty());
    setViewNeedsRedraw(true);
}

void LegendChart::layoutViews() {
    updateTextWidths();
    m_bars.resize(m_elements.size());
    if (m_elements.isEmpty()) {
        m_elementsChanged = false;
        return;
    }
    m_animation->stop();
    const double x = LegendChartGeometry::spacing + m_mainTextWidth;
    const double fullWidth = width() - m_valueTextWidth - m_mainTextWidth - 2 * LegendChartGeometry::spacing;
    const QList<double> tops = LegendChartGeometry::rowTops(rowsOf(m_elements), rowHeight());
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        Bar& bar = m_bars[i];
        bar.track =
            QRectF(x, tops[i] + LegendChartGeometry::barHeight, fullWidth, LegendChartGeometry::barHeight);
        bar.from = bar.oldWidth;
        bar.to = LegendChartGeometry::barWidth(fullWidth, m_elements[i].value, m_totalValue);
        bar.current = m_elementsChanged ? bar.from : bar.to;
    }
    if (m_elementsChanged)
        m_animation->start();
    m_elementsChanged = false;
    setViewNeedsRedraw(true);
}

void LegendChart::animateTo(double progress) {
    for (Bar& bar : m_bars)
        bar.current = bar.from + (bar.to - bar.from) * progress;
    setViewNeedsRedraw(true);
}

bool LegendChart::isAnimating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

QList<QRectF> LegendChart::barRects() const {
    QList<QRectF> rects;
    for (const Bar& bar : m_bars)
        rects.append(QRectF(bar.track.topLeft(), QSizeF(bar.current, bar.track.height())));
    return rects;
}

QList<QRectF> LegendChart::trackRects() const {
    QList<QRectF> rects;
    for (const Bar& bar : m_bars)
        rects.append(bar.track);
    return rects;
}

void LegendChart::redraw(QPainter& painter) {
    ChartBaseView::redraw(painter);
    if (m_elements.isEmpty())
        return;
    const QColor track = NamedColors::named(QStringLiteral("taskBackgroundColor_macOS"), 0.4);
    for (qsizetype i = 0; i < m_bars.size() && i < m_elements.size(); ++i) {
        const Bar& bar = m_bars[i];
        Drawing::drawRect(painter, bar.track, kBarCornerRadius, track, true);
        Drawing::drawRect(painter, QRectF(bar.track.topLeft(), QSizeF(bar.current, bar.track.height())),
                          kBarCornerRadius, m_elements[i].color, true);
    }
    const QColor titleColor = NamedColors::named(QStringLiteral("titleColor"));
    const QFont regular = Charts::standardFont(fontSize);
    const QFont bold = Charts::standardFont(fontSize, QFont::Bold);
    const QList<double> tops = LegendChartGeometry::rowTops(rowsOf(m_elements), rowHeight());
    for (qsizetype i = 0; i < m_elements.size(); ++i) {
        const BasicChartElement& element = m_elements[i];
        ChartText::draw(painter, QPointF(0, tops[i]), element.label, element.isTitle ? bold : regular,
                        Qt::AlignLeft, TextVerticalAlignment::top, m_mainTextWidth, titleColor);
        const QFont& valueFont = element.isTitle || !m_hasTitles ? bold : regular;
        ChartText::draw(painter, QPointF(width(), tops[i]), valueText(element.value), valueFont,
                        Qt::AlignRight, TextVerticalAlignment::top, m_valueTextWidth, titleColor);
    }
}

double LegendChart::height(const QList<ATaskRecord*>& records, int grouping, bool showRevenue) {
    QSet<QString> rows;
    QSet<QString> titles;
    bool projectWithoutCategory = false;
    for (const ATaskRecord* record : records) {
        if (!showRevenue && dynamic_cast<const FixedRateTaskRecord*>(record))
            continue;
        switch (grouping) {
        case 0:
            rows.insert(record->categoryID());
            break;
        case 2:
            rows.insert(record->taskID());
            titles.insert(record->projectID());
            break;
        case 3: {
            const ATask* task = record->relatedTask();
            rows.insert(task ? task->uniqueID() : QString());
            titles.insert(record->projectID());
            break;
        }
        default:
            rows.insert(record->projectID());
            if (record->categoryID().isEmpty())
                projectWithoutCategory = true;
            else
                titles.insert(record->categoryID());
            break;
        }
    }
    const int rowCount = int(rows.size() + titles.size());
    const int titlesWithGap = projectWithoutCategory ? int(titles.size()) : int(titles.size()) - 1;
    return LegendChartGeometry::height(rowHeight(), rowCount, titlesWithGap);
}
