#include "app/Classes/dashboards/DashboardElements.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/Color.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace DashboardView {

namespace {

constexpr double kEpsilon = 1e-16;
// A part below this share of the whole is folded into the remainder, and the remainder is
// only shown above it.
constexpr double kSmallShare = 0.1;
constexpr int kWideBreakdownWidth = 500;

double sum(const QList<BreakdownElement>& elements) {
    return std::accumulate(
        elements.begin(), elements.end(), 0.0,
        [](double total, const BreakdownElement& element) { return total + element.value; });
}

} // namespace

QString percentText(double ratio) {
    const double percent = std::round(ratio * 100);
    if (!std::isfinite(percent))
        return {};
    return QString::number(qint64(percent)) + QLatin1Char('%');
}

QList<PieElement> normalizedPieElements(const QList<PieElement>& elements) {
    const double total =
        std::accumulate(elements.begin(), elements.end(), 0.0,
                        [](double sum, const PieElement& element) { return sum + element.value; }) +
        kEpsilon;
    QList<PieElement> normalized = elements;
    for (PieElement& element : normalized)
        element.percentage = element.value / total;
    return normalized;
}

QList<BreakdownElement> preparedBreakdownElements(const QList<BreakdownElement>& elements,
                                                  const QColor& color, int width) {
    const qsizetype maxVisible = width < kWideBreakdownWidth ? 4 : 6;
    const double total = sum(elements);
    // Without a positive whole no share means anything: the bar stays empty.
    if (!(total > 0) || !std::isfinite(total))
        return {};
    QList<BreakdownElement> sorted = elements;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const BreakdownElement& a, const BreakdownElement& b) { return a.value > b.value; });
    QList<BreakdownElement> big;
    double rest = 0;
    for (const BreakdownElement& element : sorted) {
        if (element.value / total < kSmallShare)
            rest += element.value;
        else
            big.append(element);
    }
    while (big.size() > maxVisible)
        rest += big.takeLast().value;
    if (rest / total > kSmallShare) {
        BreakdownElement remainder;
        remainder.id = QUuid::createUuid();
        remainder.text = localized(QStringLiteral("ChartTasksOther"));
        remainder.value = rest;
        big.append(remainder);
    }
    const double shownTotal = sum(big);
    const QColor dark = Color::mixed(color, Qt::black, 0.7);
    const double divisor = double(std::max(big.size() - 1, maxVisible));
    for (qsizetype i = 0; i < big.size(); ++i) {
        BreakdownElement& element = big[i];
        element.renderedColor =
            element.color ? *element.color : Color::mixed(color, dark, double(i) / divisor);
        element.percentage = element.value / shownTotal;
    }
    return big;
}

int breakdownSegmentCorners(const BreakdownElement& element, const QList<BreakdownElement>& prepared) {
    if (prepared.size() == 1)
        return topLeft | bottomLeft | topRight | bottomRight;
    if (!prepared.isEmpty() && element == prepared.first())
        return topLeft | bottomLeft;
    if (!prepared.isEmpty() && element == prepared.last())
        return topRight | bottomRight;
    return 0;
}

double breakdownLabelLeadingInset(const BreakdownElement& element, const QList<BreakdownElement>& prepared) {
    return !prepared.isEmpty() && element == prepared.first() ? 6 : 2;
}

} // namespace DashboardView
