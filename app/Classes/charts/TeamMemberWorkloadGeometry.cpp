#include "app/Classes/charts/TeamMemberWorkloadGeometry.h"

#include "app/Classes/controls/NamedColors.h"

#include "PlinthWidgets/Color.h"

#include <algorithm>
#include <cmath>

namespace TeamMemberWorkloadGeometry {

namespace {

// Room for a member's name above each block when there are several.
constexpr double kHeaderHeight = 40;
constexpr double kNoTarget = 60;
constexpr double kOnTarget = 900;
constexpr double kReadableThreshold = 0.8;

} // namespace

std::optional<Grid> grid(int days, int members, double width) {
    if (days <= 0 || members <= 0)
        return std::nullopt;
    Grid grid;
    grid.top = members == 1 ? 0 : kHeaderHeight;
    grid.columns = std::min(days, cellsPerRow);
    grid.cellWidth = (width - columnSpacing * (grid.columns - 1)) / grid.columns;
    grid.rows = (days + cellsPerRow - 1) / cellsPerRow;
    grid.gridHeight = rowSpacing * (grid.rows - 1) + cellHeight * grid.rows;
    grid.blockHeight = grid.top + grid.gridHeight;
    return grid;
}

QRectF cellRect(const Grid& grid, int member, int day) {
    const double top = grid.top + grid.blockHeight * member;
    return QRectF((grid.cellWidth + columnSpacing) * (day % cellsPerRow),
                  top + (cellHeight + rowSpacing) * (day / cellsPerRow), grid.cellWidth, cellHeight);
}

double valueFontSize(double cellWidth, const std::function<double(double)>& width) {
    for (double size : {12.0, 10.0, 9.0, 8.0}) {
        if (width(size) <= cellWidth)
            return size;
    }
    return 8;
}

QColor valueColor(double actual, double expected, bool dimmed, const std::optional<QColor>& colorOverride) {
    if (!dimmed && colorOverride) {
        if (actual > 0)
            return Color::readableTextColor(*colorOverride, kReadableThreshold, Color::fromHexValue(0xFFFFFF),
                                            Color::fromHexValue(0x101010));
        return NamedColors::named(QStringLiteral("titleColor"));
    }
    if (expected < kNoTarget)
        return actual > 0 ? NamedColors::named(QStringLiteral("textStateWarning"))
                          : NamedColors::named(QStringLiteral("titleColor"), 0.3);
    if (std::abs(actual - expected) < kOnTarget)
        return NamedColors::named(QStringLiteral("textStateAllFine"));
    if (actual > expected)
        return NamedColors::named(QStringLiteral("textStateWarning"));
    if (actual > 0)
        return NamedColors::named(QStringLiteral("textStateNeutral"));
    return NamedColors::named(QStringLiteral("titleColor"), 0.4);
}

} // namespace TeamMemberWorkloadGeometry
