#pragma once

#include "PlinthWidgets/AttributedString.h"

#include <QtWidgets/QWidget>

// The item that shows one chart with its title and subtitle above it. The chart writes the
// two texts into the item's labels; the item knows nothing else of the chart.
class StatisticsChartContainer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void setLabelTexts(const AttributedString& title, const AttributedString& subtitle) = 0;
};
