#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtGui/QColor>

#include <optional>

// The parts of a dashboard record that its views draw: a period bar, a billing pie and a
// breakdown segment, with the rules that turn their values into shares and texts.
namespace DashboardView {

// One period's bar: a text on each side above it and one under it.
struct ProgressMonthElementData {
    QString id;
    double progress = 0;
    QColor color;
    QString centerText;
    QString leftText;
    QColor leftColor;
    QString rightText;
    QColor rightColor;
    bool enabled = true;

    bool operator==(const ProgressMonthElementData& other) const = default;
};

// One billing figure; `percentage` is the view's share of the sum, whatever the model put in.
struct PieElement {
    QUuid id;
    QString text;
    double value = 0;
    double percentage = 0;

    bool operator==(const PieElement& other) const = default;
};

// One part of a breakdown; the chart computes `percentage` and `renderedColor`.
struct BreakdownElement {
    QUuid id;
    QString text;
    double value = 0;
    std::optional<QColor> color;
    double percentage = 0;
    QColor renderedColor = Qt::transparent;

    bool operator==(const BreakdownElement& other) const = default;
};

// A ratio as a whole percentage, halves away from zero, not clamped ("150%", "-3%"); the
// empty text for a ratio that is no finite number.
QString percentText(double ratio);

// Each element's share of the sum of all values (plus 1e-16, so that all zeros give 0).
QList<PieElement> normalizedPieElements(const QList<PieElement>& elements);

// The segments of a breakdown bar `width` points wide, largest first: at most four parts
// (six from 500 points on), the rest folded into one "other" part when it adds up to more
// than a tenth of the whole, each without a colour of its own shaded from `color`. Empty
// when the values add up to no positive finite total.
QList<BreakdownElement> preparedBreakdownElements(const QList<BreakdownElement>& elements,
                                                  const QColor& color, int width);

// Corner bits of a segment: topLeft 1, bottomLeft 2, topRight 4, bottomRight 8.
enum RectCorner { topLeft = 1, bottomLeft = 2, topRight = 4, bottomRight = 8 };
constexpr double kBreakdownCornerRadius = 12;
// Rounded on the left for the first segment, on the right for the last, all round alone.
int breakdownSegmentCorners(const BreakdownElement& element, const QList<BreakdownElement>& prepared);
// The leading inset of a segment's labels: 6 points for the first, 2 for the others.
double breakdownLabelLeadingInset(const BreakdownElement& element, const QList<BreakdownElement>& prepared);

} // namespace DashboardView
