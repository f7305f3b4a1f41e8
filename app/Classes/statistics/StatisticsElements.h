#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

// The plain values the statistics compute off the main thread and hand to the chart views.

// A bar, line point or planned-time block of an axis chart.
struct ChartElementValue {
    QColor color = Qt::white;
    QDateTime date;
    double value = 0;
    double totalValue = 0;
    qint64 counter = 0;
    QString label;
    QString headline;
    qint64 sortIndex = 0;
};

// A row of the legend or a slice of the pie.
struct BasicChartElementValue {
    bool isTitle = false;
    QColor color = Qt::white;
    double value = 0;
    QString label;
    QString headline;
    qint64 sortIndex = 0;
};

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
