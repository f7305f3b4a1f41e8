#pragma once

#include "PlinthWidgets/PlatformView.h"

// The value scale behind an axis chart's content: grid lines across the whole width, each
// with its value in hours or money at the left end, at steps that keep the labels apart.
class VerticalNumericAxis : public PlatformView {
    Q_OBJECT
public:
    explicit VerticalNumericAxis(double fontSize, QWidget* parent = nullptr);

    double fontSize() const { return m_fontSize; }
    bool showRevenue() const { return m_showRevenue; }
    void setShowRevenue(bool showRevenue);
    double minValue() const { return m_minValue; }
    void setMinValue(double value);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value);

    // The height of one label line, which spaces the grid.
    static double lineHeight();

protected:
    void redraw(QPainter& painter) override;
    virtual void drawValue(QPainter& painter, double value, double y);

private:
    const double m_fontSize;
    bool m_showRevenue = false;
    double m_minValue = 0;
    double m_maxValue = 1.0;
};

// Stands in for a value axis where a chart shows no scale.
class VerticalEmptyAxis : public VerticalNumericAxis {
    Q_OBJECT
public:
    using VerticalNumericAxis::VerticalNumericAxis;

protected:
    void redraw(QPainter&) override {}
};
