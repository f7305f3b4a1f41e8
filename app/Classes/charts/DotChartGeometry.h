#pragma once

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtGui/QColor>

#include <optional>

// The dot chart's calendars and dots as plain functions.
namespace DotChartGeometry {

enum class Kind { none, day, week, month };

// Which calendars a period of `days` calendar days shows.
struct Calendars {
    Kind kind = Kind::none;
    int columns = 0;
    int rows = 0;
    int count = 0;
    int across = 0;
    int down = 0;
};
Calendars calendars(qint64 days);
// The frames of the calendars in a view of `size`, 10 points apart.
QList<QRectF> calendarFrames(const Calendars& calendars, const QSizeF& size);

constexpr double headerRowHeight = 18;
constexpr double footerRowHeight = 12;
QRectF cellRect(const QSizeF& size, int columns, int rows, int row, int column);
// The first cell, row by row, that holds the point; none outside every cell.
std::optional<int> cellIndexAt(const QSizeF& size, int columns, int rows, const QPointF& position);

// The sizes a calendar's cells share, from the size of "13" at 10 points.
struct CellMetrics {
    double labelFontSize = 10;
    double dotMax = 0;
    double dotShift = 0;
    bool showsDayNumbers = false;
};
CellMetrics cellMetrics(const QSizeF& size, int columns, int rows, const QSizeF& thirteen);

// A day's dot, by its value against its target.
struct Dot {
    QColor color;
    double diameter = 0;
};
// None for values that are no finite number.
std::optional<Dot> dot(double value, double optimalValue, const std::optional<QColor>& colorOverride,
                       double dotMax);

} // namespace DotChartGeometry
