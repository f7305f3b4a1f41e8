#include "app/Classes/charts/LegendChartGeometry.h"

#include <algorithm>
#include <cmath>

namespace LegendChartGeometry {

namespace {

// Room above and below the rows in the chart's cell.
constexpr double kCellMargins = 56 + 32;

} // namespace

double total(const QList<Row>& rows) {
    double sum = 1e-16;
    for (const Row& row : rows) {
        if (!row.isTitle && std::isfinite(row.value))
            sum += std::max(row.value, 0.0);
    }
    return sum;
}

QList<double> rowTops(const QList<Row>& rows, double rowHeight) {
    QList<double> tops;
    tops.reserve(rows.size());
    double top = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0 && rows[i].isTitle)
            top += titleGap;
        tops.append(top);
        top += rowHeight + spacing;
    }
    return tops;
}

double barWidth(double fullWidth, double value, double totalValue) {
    const double width = fullWidth * std::max(value, 0.0) / totalValue;
    return std::isfinite(width) ? std::max(width, minimumBarWidth) : minimumBarWidth;
}

double height(double rowHeight, int rows, int titlesWithGap) {
    const int n = std::max(rows, 1);
    return rowHeight * n + spacing * (n - 1) + titleGap * std::max(titlesWithGap, 0) + kCellMargins;
}

} // namespace LegendChartGeometry
