#include "app/Classes/charts/TextChartGeometry.h"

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
    if (!(width(mainFontSize) > cellWidth))
        return mainFontSize;
    // Every frame of the count-up sizes its figure: the widths grow with the size, so halving
    // the sizes still open measures a handful of them instead of every size down to the fit.
    double fits = minimumFontSize;
    double tooWide = mainFontSize;
    while (tooWide - fits > 1) {
        const double size = std::floor((fits + tooWide) / 2);
        if (width(size) > cellWidth)
            tooWide = size;
        else
            fits = size;
    }
    return fits;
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
