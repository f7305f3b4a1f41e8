#pragma once

#include "widget/Classes/WidgetModel.h"

#include <QtCore/QList>
#include <QtCore/QRectF>

class QPainter;

// One day of the week chart: the background bar, the lower and upper bar stacked on it and
// the hours label above them, in the bar area's own coordinates.
class VeltChartBar {
public:
    struct Geometry {
        QRectF background;
        QRectF lower;
        QRectF upper;
        QRectF hoursLabel;
    };

    explicit VeltChartBar(const WidgetModel::BarChartElement& element) : m_element(element) {}

    Geometry geometry(const QSizeF& area) const;
    // The bar area over the day label.
    void paint(QPainter& painter, const QRectF& rect, bool dark) const;

private:
    const WidgetModel::BarChartElement& m_element;
};

// Up to seven days side by side, `spacing` of the chart's width apart.
class VeltWidgetChartView {
public:
    VeltWidgetChartView(const QList<WidgetModel::BarChartElement>& elements, double spacing)
        : m_elements(elements), m_spacing(spacing) {}

    // One slot per shown day; the days share the width left between the gaps.
    QList<QRectF> barSlots(const QRectF& rect) const;
    void paint(QPainter& painter, const QRectF& rect, bool dark) const;

private:
    const QList<WidgetModel::BarChartElement>& m_elements;
    double m_spacing;
};
