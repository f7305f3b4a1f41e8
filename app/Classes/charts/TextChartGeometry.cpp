#include "app/Classes/charts/TextChartGeometry.h"

#include <algorithm>
#include <cmath>

namespace TextChartGeometry {

namespace {

constexpr double kEasing = 0.175;
constexpr double kCloseEnough = 0.01;
constexpr double kCaptionHeightShare = 0.4;

} // namespace

QList<QRectF> cellFrames(const QSizeF& size, int count) {
    QList<QRectF> frames;
    if (count <= 0)
        return frames;
    const int columns = size.width() / size.height() > 4 ? count : 3;
    const int rows = (count + columns - 1) / columns;
    const double width = (size.width() - (columns - 1) * columnSpacing) / columns;
    const double height = size.height() / rows;
    frames.reserve(count);
    for (int i = 0; i < count; ++i)
        frames.append(QRectF((width + columnSpacing) * (i % columns), height * (i / columns), width, height));
    return frames;
}

Step nextStep(double progress) {
    const double next = progress + (1 - progress) * kEasing;
    if (1 - next < kCloseEnough || next >= 1)
        return {1, true};
    return {next, false};
}

double countedValue(double start, double value, double progress) {
    return start + (value - start) * progress;
}

double figureFontSize(double cellWidth, const std::function<double(double)>& width) {
    const double atMainSize = width(mainFontSize);
    if (!(atMainSize > cellWidth))
        return mainFontSize;
    // Every frame of the count-up sizes its figure, and a size measured first loads a font.
    // Widths grow about in proportion to the size: the size that proportion gives is measured
    // first and stepped from, so a frame measures two or three sizes.
    const double proportional = std::floor(mainFontSize * cellWidth / atMainSize);
    double size = std::isfinite(proportional) ? std::clamp(proportional, minimumFontSize, mainFontSize - 1)
                                              : minimumFontSize;
    if (width(size) > cellWidth) {
        while (size > minimumFontSize && width(size - 1) > cellWidth)
            size -= 1;
        return std::max(minimumFontSize, size - 1);
    }
    while (size + 1 < mainFontSize && !(width(size + 1) > cellWidth))
        size += 1;
    return size;
}

double captionFontSize(const QSizeF& cellSize, const std::function<QSizeF(double)>& size) {
    double fontSize = labelFontSize;
    while (fontSize > minimumFontSize) {
        const QSizeF caption = size(fontSize);
        if (!(caption.width() > cellSize.width() ||
              caption.height() > kCaptionHeightShare * cellSize.height()))
            break;
        fontSize -= 1;
    }
    return fontSize;
}

} // namespace TextChartGeometry
