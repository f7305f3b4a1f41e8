#pragma once

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtGui/QColor>

#include <functional>
#include <optional>

// The team member workload chart's grid and colours as plain functions.
namespace TeamMemberWorkloadGeometry {

constexpr double cellHeight = 40;
constexpr double columnSpacing = 3;
constexpr double rowSpacing = 10;
constexpr int cellsPerRow = 16;

struct Grid {
    double top = 0;
    int columns = 0;
    double cellWidth = 0;
    int rows = 0;
    double gridHeight = 0;
    double blockHeight = 0;
};
// The grid of `days` cells per member, for `members` members in a chart `width` wide; none
// when there are no days to lay out.
std::optional<Grid> grid(int days, int members, double width);
// The cell of day `day` of member `member`.
QRectF cellRect(const Grid& grid, int member, int day);

// The largest of 12, 10, 9 and 8 points at which "99,9" is no wider than the cell; 8 when none.
double valueFontSize(double cellWidth, const std::function<double(double)>& width);

// The colour of a day's hours against its expected time.
QColor valueColor(double actual, double expected, bool dimmed, const std::optional<QColor>& colorOverride);

} // namespace TeamMemberWorkloadGeometry
