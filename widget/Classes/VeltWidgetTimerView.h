#pragma once

#include "widget/Classes/WidgetModel.h"

#include <QtCore/QRectF>

class QPainter;

// Today's working time as a ring: tracked, running and overtime arcs with gaps between
// their round ends, the rest as track, today's total and difference in the middle.
class VeltWidgetTimerView {
public:
    // Circle fractions from the top, clockwise.
    struct Trims {
        double dayFrom = 0;
        double dayTo = 0;
        double timerFrom = 0;
        double timerTo = 0;
        double overtimeFrom = 0;
        double overtimeTo = 0;
        double trackFrom = 0;
        double trackTo = 1.0;
    };

    VeltWidgetTimerView(const WidgetModel& model, double padding);

    // `gap` is half the line width along the circle, in fractions of it.
    static Trims ringTrims(double gap, double day, double timer, double overtime);
    Trims ringTrims(double gap) const;
    // The ring's circle within the space the view gets: diameter min(width, height), centred.
    QRectF circle(const QRectF& rect) const;
    void paint(QPainter& painter, const QRectF& rect, bool dark) const;

private:
    const WidgetModel& m_model;
    double m_padding;
};
