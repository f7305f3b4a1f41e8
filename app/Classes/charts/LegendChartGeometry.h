#pragma once

#include <QtCore/QList>

// The legend chart's rows and bars as plain functions of the rows' values.
namespace LegendChartGeometry {

constexpr double spacing = 8;
// Above a title row that is not the first.
constexpr double titleGap = 24;
constexpr double barHeight = 6;
constexpr double minimumBarWidth = 2;

struct Row {
    bool isTitle = false;
    double value = 0;
};

// The sum of the rows that are no titles, negative values and values that are no finite number
// counted as 0, from 1e-16 so that an empty total gives shares of 0.
double total(const QList<Row>& rows);
// The top of each row; each bar lies `barHeight` below its row's top.
QList<double> rowTops(const QList<Row>& rows, double rowHeight);
// A bar's share of the full width, never under the minimum.
double barWidth(double fullWidth, double value, double totalValue);
// The height of a legend cell for `rows` rows of which `titlesWithGap` have a gap above them.
double height(double rowHeight, int rows, int titlesWithGap);

} // namespace LegendChartGeometry
