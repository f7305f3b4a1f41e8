#include "app/Classes/dashboards/ProgressPieCharts.h"

#include "app/Classes/dashboards/DashboardFormatter.h"
#include "app/Classes/dashboards/DashboardStyle.h"
#include "app/Classes/model/ModelEnvironment.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace DashboardView {

namespace {

constexpr double kRingWidthShare = 0.22;
constexpr double kTopSpace = 2;
constexpr double kStackSpacing = 2;
constexpr double kUnderRing = 10;

} // namespace

ProgressPieCharts::ProgressPieCharts(const QColor& color, const QList<Element>& elements, bool showRevenue,
                                     QWidget* parent)
    : QWidget(parent), m_color(color), m_elements(elements), m_showRevenue(showRevenue) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<QRectF> ProgressPieCharts::columns(double width) const {
    QList<QRectF> result;
    const qsizetype count = m_elements.size();
    if (count == 0)
        return result;
    const double columnWidth = std::max(0.0, (width - kSpacing * double(count - 1)) / double(count));
    for (qsizetype i = 0; i < count; ++i)
        result.append(QRectF(double(i) * (columnWidth + kSpacing), 0, columnWidth, 0));
    return result;
}

double ProgressPieCharts::lineWidth(double width) {
    return std::round(width * kRingWidthShare);
}

QString ProgressPieCharts::valueText(const Element& element) const {
    return DashboardFormatter(ModelEnvironment::formatter()).value(element.value, m_showRevenue);
}

double ProgressPieCharts::labelHeight(const QString& text, double width) const {
    const QFontMetricsF metrics(DashboardStyle::caption());
    return metrics.boundingRect(QRectF(0, 0, width, 1000), Qt::AlignHCenter | Qt::TextWordWrap, text)
        .height();
}

int ProgressPieCharts::heightForWidth(int width) const {
    if (const auto known = m_heights.constFind(width); known != m_heights.constEnd())
        return *known;
    double height = 0;
    const QList<QRectF> rects = columns(width);
    const double headline = QFontMetricsF(DashboardStyle::headline(QFont::Medium)).height();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const double w = rects[i].width();
        height = std::max(height, kTopSpace + kStackSpacing + w + kStackSpacing + kUnderRing + kStackSpacing +
                                      labelHeight(m_elements[i].text, w) + kStackSpacing + headline);
    }
    return *m_heights.insert(width, int(std::ceil(height)));
}

void ProgressPieCharts::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_heights.clear();
    QWidget::changeEvent(event);
}

QSize ProgressPieCharts::sizeHint() const {
    return {400, heightForWidth(400)};
}

void ProgressPieCharts::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<Element> normalized = normalizedElements();
    const QList<QRectF> rects = columns(width());
    const QColor textColor = DashboardStyle::titleColor();
    const QFont caption = DashboardStyle::caption();
    const QFont headline = DashboardStyle::headline(QFont::Medium);
    QColor track = m_color;
    track.setAlphaF(track.alphaF() * 0.5);
    for (qsizetype i = 0; i < normalized.size(); ++i) {
        const Element& element = normalized[i];
        const double w = rects[i].width();
        const double lw = lineWidth(w);
        const double top = kTopSpace + kStackSpacing;
        const QRectF ring(rects[i].left() + lw / 2, top + lw / 2, w - lw, w - lw);
        if (ring.width() > 0) {
            painter.setPen(QPen(track, lw, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.drawEllipse(ring);
            // A share that is no number draws the empty ring.
            if (std::isfinite(element.percentage) && element.percentage > 0) {
                QPen arc(m_color, lw, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
                painter.setPen(arc);
                const double share = std::min(element.percentage, 1.0);
                QPainterPath path;
                path.arcMoveTo(ring, 90);
                path.arcTo(ring, 90, -360 * share);
                painter.drawPath(path);
            }
        }
        painter.setPen(textColor);
        painter.setFont(caption);
        painter.drawText(QRectF(rects[i].left(), top, w, w), Qt::AlignCenter,
                         percentText(element.percentage));
        double y = top + w + kStackSpacing + kUnderRing + kStackSpacing;
        const double labelH = labelHeight(element.text, w);
        painter.drawText(QRectF(rects[i].left(), y, w, labelH), Qt::AlignHCenter | Qt::TextWordWrap,
                         element.text);
        y += labelH + kStackSpacing;
        const QString value = valueText(element);
        QFont fitted = headline;
        const double natural = QFontMetricsF(headline).horizontalAdvance(value);
        if (natural > w && natural > 0)
            fitted.setPointSizeF(headline.pointSizeF() * std::max(0.5, w / natural));
        painter.setFont(fitted);
        const QFontMetricsF metrics(fitted);
        painter.drawText(QRectF(rects[i].left(), y, w, metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(value, Qt::ElideRight, w));
    }
}

} // namespace DashboardView
