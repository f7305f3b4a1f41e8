#pragma once

#include "app/Classes/charts/ChartElement.h"
#include "app/Classes/charts/DateGroupingMode.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QRectF>

#include <functional>

class PDFGenerator;

// The bar chart of a period drawn straight into a PDF page over the charts' geometry: value
// lines with their labels on the left, one bar per element in its slot, date labels below,
// or the no-data hint. Needs no widget, so it draws on the render thread.
struct PDFBarChart {
    QDateTime startDate;
    QDateTime endDate;
    DateGroupingMode groupingMode = DateGroupingMode::day;
    QList<ChartElement> elements;
    bool showRevenue = false;
    // The value labels: durations or money.
    std::function<QString(double)> valueText;

    static constexpr double leftAxisPadding = 50;
    static constexpr double rightPadding = 10;

    void draw(const PDFGenerator& generator, const QRectF& rect) const;
};
