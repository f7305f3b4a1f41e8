#include "app/Classes/charts/PieChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PieChartGeometry {

namespace {

constexpr double kStartFontSize = 20;
constexpr double kDotSize = 12;

} // namespace

QList<Arc> arcs(const QList<double>& values, double totalValue) {
    QList<Arc> result;
    result.reserve(values.size());
    double start = 0;
    for (double value : values) {
        const double share = std::isfinite(value) && totalValue > 0 ? value / totalValue : 0;
        const double end = start + (std::isfinite(share) ? share : 0);
        result.append({start, end});
        start = end;
    }
    return result;
}

double total(const QList<double>& values) {
    double sum = emptyTotal;
    for (double value : values) {
        if (std::isfinite(value))
            sum += value;
    }
    return sum;
}

std::optional<double> fractionAt(const QPointF& position, const QSizeF& size) {
    const double dx = position.x() - size.width() * 0.5;
    const double dy = position.y() - size.height() * 0.5;
    const double radius = std::hypot(dx, dy);
    const double side = std::min(size.width(), size.height());
    if (!(0.5 * side - ringFactor * side < radius && radius < 0.5 * side))
        return std::nullopt;
    double angle = std::atan2(dy, dx) + std::numbers::pi / 2;
    if (angle <= 0)
        angle += 2 * std::numbers::pi;
    return angle / (2 * std::numbers::pi);
}

double totalFontSize(const QSizeF& size, double textSpacing, const std::function<double(double)>& width) {
    const double side = std::min(size.width(), size.height());
    const double available = size.width() - 2 * (ringFactor * side) - 2 * textSpacing;
    double fontSize = kStartFontSize;
    while (fontSize > minimumTotalFontSize && width(fontSize) > available)
        fontSize -= 1;
    return fontSize;
}

LegendLayout legendLayout(const QSizeF& size, double lineHeight, int count) {
    LegendLayout layout;
    const double lines = std::floor((size.height() + legendLineSpacing) / (lineHeight + legendLineSpacing));
    layout.rows = std::isfinite(lines) ? int(std::clamp(lines - 2, 1.0, 1e6)) : 1;
    layout.columns = std::max(1, (count + layout.rows - 1) / layout.rows);
    while (layout.columns > 1 && size.width() / layout.columns < legendMinimumColumnWidth)
        --layout.columns;
    return layout;
}

double legendColumnWidth(const LegendLayout& layout, double width) {
    return (width - (layout.columns - 1) * legendColumnSpacing) / layout.columns;
}

QList<QPointF> legendOrigins(const LegendLayout& layout, const QSizeF& size, double lineHeight, int count) {
    QList<QPointF> origins;
    if (count <= 0)
        return origins;
    const int shownRows = std::min(layout.rows, count);
    const double y0 = std::round(size.height() * 0.5 -
                                 (shownRows * lineHeight + (shownRows - 1) * legendLineSpacing) * 0.5);
    const double columnWidth = legendColumnWidth(layout, size.width());
    double x = 0;
    double y = y0;
    int line = 0;
    origins.reserve(count);
    for (int i = 0; i < count; ++i) {
        origins.append({x, y});
        if (++line >= layout.rows) {
            x += columnWidth + legendColumnSpacing;
            y = y0;
            line = 0;
        } else {
            y += lineHeight + legendLineSpacing;
        }
    }
    return origins;
}

std::optional<long long> percentage(double value, double totalValue) {
    const double share = value / totalValue * 100;
    if (!std::isfinite(share))
        return std::nullopt;
    return std::llround(share);
}

LegendItem legendItem(double x, double y, double width, double lineHeight, double percentWidth,
                      double labelWidth) {
    LegendItem item;
    const double spacing = legendLineSpacing;
    item.labelMaxWidth = width - percentWidth - spacing - kDotSize - spacing;
    item.dot = QRectF(x, y + lineHeight * 0.5 - kDotSize / 2 + 0.5, kDotSize, kDotSize);
    item.labelX = x + kDotSize + spacing;
    const double a = std::min(item.labelMaxWidth, labelWidth) + item.labelX + spacing;
    const double b = x + width - percentWidth - spacing;
    if (a < b) {
        const double lineY = y + lineHeight * 0.5 + 1;
        item.leader = std::make_pair(QPointF(a, lineY), QPointF(b, lineY));
    }
    return item;
}

} // namespace PieChartGeometry
