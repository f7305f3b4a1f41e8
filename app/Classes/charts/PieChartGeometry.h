#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <functional>
#include <optional>

// The pie chart's and its legend's geometry as plain functions of sizes and values, so that
// the views only paint what these give.
namespace PieChartGeometry {

// Share of the whole that a value is; totals start at 1e-16 so that nothing gives no share.
constexpr double emptyTotal = 1e-16;
// The ring's width as a part of its outer size.
constexpr double ringFactor = 0.15;
// The total's text never shrinks below this, so that a ring a few points across ends the search.
constexpr double minimumTotalFontSize = 6;

// One arc, as fractions of the ring clockwise from twelve o'clock.
struct Arc {
    double start = 0;
    double end = 0;
};

// Each value's arc after the one before it. A value that is no finite number has an empty arc.
QList<Arc> arcs(const QList<double>& values, double totalValue);
// The total of the finite values, plus the empty total.
double total(const QList<double>& values);

// The fraction of the ring under a point of a view of `size`, none off the ring.
std::optional<double> fractionAt(const QPointF& position, const QSizeF& size);

// The largest size from 20 points down at which `width` of the text fits between the ring's
// inner edges less `textSpacing` on either side, never below the minimum.
double totalFontSize(const QSizeF& size, double textSpacing, const std::function<double(double)>& width);

// How the pie legend fills its columns.
struct LegendLayout {
    int rows = 1;
    int columns = 1;
    int capacity() const { return rows * columns; }
};
constexpr double legendLineSpacing = 8;
constexpr double legendColumnSpacing = 20;
constexpr double legendMinimumColumnWidth = 220;
// Two lines of the height stay free; a legend too low for one line still gets one row, so the
// count of columns stays finite and positive.
LegendLayout legendLayout(const QSizeF& size, double lineHeight, int count);
// Where each of `count` entries starts; the block of lines is centred vertically.
QList<QPointF> legendOrigins(const LegendLayout& layout, const QSizeF& size, double lineHeight, int count);
double legendColumnWidth(const LegendLayout& layout, double width);

// The share in whole percent, halves away from zero; none for no finite share.
std::optional<long long> percentage(double value, double totalValue);

// One legend entry's parts, for an entry at (x, y) of width `width`.
struct LegendItem {
    QRectF dot;
    double labelX = 0;
    double labelMaxWidth = 0;
    // From and to on the leader's line; none when the label leaves no room.
    std::optional<std::pair<QPointF, QPointF>> leader;
};
LegendItem legendItem(double x, double y, double width, double lineHeight, double percentWidth,
                      double labelWidth);

} // namespace PieChartGeometry
