#include "app/Classes/charts/DotChartGeometry.h"

#include "app/Classes/controls/NamedColors.h"

#include <algorithm>
#include <cmath>

namespace DotChartGeometry {

namespace {

constexpr double kGap = 10;
// Below a target of a minute the day counts as having none.
constexpr double kNoTarget = 60;
// Within a quarter of an hour of the target is on target.
constexpr double kOnTarget = 900;
constexpr double kSmallDotFactor = -0.6;
constexpr double kMinimumDiameter = 2;

} // namespace

Calendars calendars(qint64 days) {
    if (days == 1)
        return {Kind::day, 1, 1, 1, 1, 1};
    if (days >= 2 && days <= 7)
        return {Kind::week, 7, 1, 1, 1, 1};
    if (days >= 8 && days <= 31)
        return {Kind::month, 7, 6, 1, 1, 1};
    if (days >= 32 && days <= 93)
        return {Kind::month, 7, 6, 3, 3, 1};
    if (days >= 94 && days <= 366)
        return {Kind::month, 7, 6, 12, 4, 3};
    return {};
}

QList<QRectF> calendarFrames(const Calendars& calendars, const QSizeF& size) {
    QList<QRectF> frames;
    if (calendars.count == 0)
        return frames;
    const double slotWidth = (size.width() - (calendars.across - 1) * kGap) / calendars.across;
    const double slotHeight = (size.height() - (calendars.down - 1) * kGap) / calendars.down;
    for (int i = 0; i < calendars.count; ++i) {
        const int column = i % calendars.across;
        const int row = i / calendars.across;
        frames.append(QRectF((slotWidth + kGap) * column, (slotHeight + kGap) * row, slotWidth, slotHeight));
    }
    return frames;
}

QRectF cellRect(const QSizeF& size, int columns, int rows, int row, int column) {
    const double width = size.width() / columns;
    const double height = (size.height() - headerRowHeight - footerRowHeight) / rows;
    return QRectF(width * column, headerRowHeight + height * row, width, height);
}

std::optional<int> cellIndexAt(const QSizeF& size, int columns, int rows, const QPointF& position) {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (cellRect(size, columns, rows, row, column).contains(position))
                return row * columns + column;
        }
    }
    return std::nullopt;
}

CellMetrics cellMetrics(const QSizeF& size, int columns, int rows, const QSizeF& thirteen) {
    CellMetrics metrics;
    const double cellWidth = size.width() / columns;
    metrics.labelFontSize = cellWidth * 0.8 <= thirteen.width() ? 8 : 10;
    const double cellHeight = (size.height() - headerRowHeight - footerRowHeight) / rows;
    double m = std::min(cellHeight - 2 * thirteen.height(), cellWidth);
    if (m <= 5)
        m = std::min(cellHeight, cellWidth);
    metrics.dotMax = m - 4;
    metrics.showsDayNumbers = metrics.dotMax < cellHeight - 2 * thirteen.height();
    metrics.dotShift = metrics.showsDayNumbers ? 4 : 0;
    return metrics;
}

std::optional<Dot> dot(double value, double optimalValue, const std::optional<QColor>& colorOverride,
                       double dotMax) {
    if (!std::isfinite(value) || !std::isfinite(optimalValue))
        return std::nullopt;
    const double ratio = value / (optimalValue + 1e-16);
    const double share = std::clamp(ratio, 0.0, 1.0);
    double factor = share * 0.8 + 0.2;
    QColor color;
    if (optimalValue < kNoTarget) {
        if (colorOverride) {
            color = *colorOverride;
        } else if (value > 0) {
            color = NamedColors::named(QStringLiteral("textStateWarning"));
        } else {
            color = NamedColors::named(QStringLiteral("titleColor"), 0.3);
            factor = kSmallDotFactor;
        }
    } else if (std::abs(value - optimalValue) < kOnTarget) {
        color = NamedColors::named(QStringLiteral("textStateAllFine"));
    } else if (ratio > 1) {
        color = NamedColors::named(QStringLiteral("textStateWarning"));
    } else if (value > 0) {
        color = NamedColors::named(QStringLiteral("textStateNeutral"), share * 0.4 + 0.6);
    } else {
        color = NamedColors::named(QStringLiteral("titleColor"), 0.9);
        factor = kSmallDotFactor;
    }
    return Dot{color, std::max((dotMax - 5) * factor + 5, kMinimumDiameter)};
}

} // namespace DotChartGeometry
