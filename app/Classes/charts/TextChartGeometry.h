#pragma once

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <functional>

// The text chart's grid, count-up and font sizes as plain functions.
namespace TextChartGeometry {

constexpr double columnSpacing = 20;
constexpr double mainFontSize = 40;
constexpr double labelFontSize = 16;
// The figure and the caption never shrink below this, so that a cell too small for any text
// still ends the search.
constexpr double minimumFontSize = 6;

// The cells of `count` figures: one row when the chart is more than four times as wide as
// high, else three columns.
QList<QRectF> cellFrames(const QSizeF& size, int count);

// One refresh of the count-up; `finished` once it is within 1 % of the end.
struct Step {
    double progress = 0;
    bool finished = false;
};
Step nextStep(double progress);
// The figure shown at `progress` on the way from `start` to `value`.
double countedValue(double start, double value, double progress);

// The largest whole size from `mainFontSize` down at which the text's single-line width fits
// the cell, `minimumFontSize` where none does; the width must grow with the size.
double figureFontSize(double cellWidth, const std::function<double(double)>& width);
// From `labelFontSize` down while the caption wrapped to the cell's width is wider than it or
// taller than 0.4 of its height.
double captionFontSize(const QSizeF& cellSize, const std::function<QSizeF(double)>& size);

} // namespace TextChartGeometry
