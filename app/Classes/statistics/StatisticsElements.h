#pragma once

#include "app/Classes/charts/ChartElement.h"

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

// One day of the workload chart.
struct DotChartElementValue {
    QDateTime date;
    double value = 0;
    double optimalValue = 0;
    QString label;
    QString headline;
    std::optional<QColor> colorOverride;
};

// One figure of the text chart; the view formats `value` with the shared formatter of
// `format` on the main thread.
struct TextChartElementValue {
    enum class State { over = 0, under = 1, neutral = 2, disabled = 3 };
    enum class Format { duration, currency, number, distance };

    double value = 0;
    State state = State::neutral;
    QString label;
    Format format = Format::number;
};

// One row of the team member workload chart: a cell per grouping unit.
struct TeamMemberWorkloadValue {
    struct WorkingDay {
        QDateTime date;
        double expected = 0;
        double actual = 0;
        std::optional<QColor> colorOverride;
    };
    QString name;
    QList<WorkingDay> data;
};
