#pragma once

#include <QtCore/QList>
#include <QtCore/QtGlobal>

// The charts of the statistics screen, as bits of the per-device choice "statisticCharts".
enum class ChartType : qint64 {
    workedHoursBar = 1,
    workloadDot = 2,
    overtimeText = 4,
    legendPie = 8,
    legend = 16,
    breaks = 32,
    workingTimes = 64,
    memberWorkloadChart = 128,
};

// The chosen charts in the screen's order: the wide ones before the heat map and the
// breaks, whatever their bits. Bits above 128 are ignored.
inline QList<ChartType> chartTypesInDisplayOrder(qint64 raw) {
    static constexpr ChartType order[] = {ChartType::workedHoursBar, ChartType::workloadDot,
                                          ChartType::overtimeText,   ChartType::legendPie,
                                          ChartType::legend,         ChartType::memberWorkloadChart,
                                          ChartType::workingTimes,   ChartType::breaks};
    QList<ChartType> types;
    for (ChartType type : order) {
        if (raw & qint64(type))
            types.append(type);
    }
    return types;
}
