#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

// The values that statistics, dashboards and exports hand to the charts.

// One value of an axis chart: a bar, or a point of a line series.
struct ChartElement {
    // Before every chart period, so that a fresh element draws nothing.
    static QDateTime distantPast() { return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC); }

    QColor color = Qt::white;
    QDateTime date = distantPast();
    // Seconds in time charts, money in revenue charts.
    double value = 0;
    // The whole that `value` is part of; above 0 the tooltip shows both.
    double totalValue = 0;
    // How many items the builder summed into the element; the charts do not read it.
    int counter = 0;
    QString label;
    QString headline;
    // Order key; in line content also the id of the element's series.
    int sortIndex = 0;
};

// One legend row or pie slice.
struct BasicChartElement {
    bool isTitle = false;
    QColor color = Qt::white;
    double value = 0;
    QString label;
    QString headline;
    int sortIndex = 0;
};

// One marker of an event axis.
struct ChartEvent {
    // Where in the element slot of its date the marker stands.
    enum class DateAlignment { center, left, right };

    QString name;
    QDateTime date;
    // No colour draws no dot.
    std::optional<QColor> color;
    DateAlignment dateAlignment = DateAlignment::center;
};
