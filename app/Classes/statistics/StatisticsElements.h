#pragma once

#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/DotChart.h"
#include "app/Classes/charts/TeamMemberWorkloadChart.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <algorithm>
#include <limits>
#include <optional>

// The plain values the statistics compute off the main thread and hand to the chart views.

// An element with its order key, which is wider than the chart's own sort index: outline
// sort keys pass 2^31 (a category's is its index times 10,000,000).
template <class Element> struct KeyedElement {
    Element element;
    qint64 sortKey = 0;
};

// The elements in their order, each sort index the key narrowed to the chart's range.
template <class Element> QList<Element> keyedElements(const QList<KeyedElement<Element>>& keyed) {
    QList<Element> elements;
    elements.reserve(keyed.size());
    for (const KeyedElement<Element>& each : keyed) {
        elements.append(each.element);
        elements.last().sortIndex = int(std::clamp<qint64>(each.sortKey, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max()));
    }
    return elements;
}

// One figure of the text chart as its statistic computes it; the configurator gives it the
// shared formatter of `format` on the main thread.
struct TextChartElementValue {
    enum class State { over = 0, under = 1, neutral = 2, disabled = 3 };
    enum class Format { duration, currency, number, distance };

    double value = 0;
    State state = State::neutral;
    QString label;
    Format format = Format::number;
};
