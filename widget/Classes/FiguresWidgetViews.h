#pragma once

#include "widget/Classes/WidgetConfiguration.h"
#include "widget/Classes/WidgetModel.h"

#include <QtCore/QList>
#include <QtCore/QRectF>

class QPainter;

// The scheme a figures widget draws in: the configured one, else the system's.
bool figuresDark(const WidgetModel& model, bool systemDark);

// The today widget: the ring with the day's start and end, and in the medium size the week's
// bars and totals beside it.
class TodayTimerWidgetView {
public:
    TodayTimerWidgetView(const WidgetModel& model, WidgetSize family) : m_model(model), m_family(family) {}

    // The most the ring column may take of the width.
    double ringColumnWidth(double width) const;
    void paint(QPainter& painter, const QRectF& rect, bool systemDark) const;

private:
    const WidgetModel& m_model;
    WidgetSize m_family;
};

// The week widget: the week's bars over its total and difference.
class WeekWidgetView {
public:
    explicit WeekWidgetView(const WidgetModel& model) : m_model(model) {}
    void paint(QPainter& painter, const QRectF& rect, bool systemDark) const;

private:
    const WidgetModel& m_model;
};

// A calendar grid of at most six weeks, one dot per day.
class VeltWidgetMonthView {
public:
    explicit VeltWidgetMonthView(const QList<WidgetModel::DotChartElement>& elements)
        : m_elements(elements) {}

    // Cells of the shown days, seven to a row, row after row.
    QList<QRectF> cells(const QRectF& rect) const;
    // The dot of a cell at full size: the largest circle above the day number.
    static QRectF dot(const QRectF& cell, double progress);
    void paint(QPainter& painter, const QRectF& rect, bool dark) const;

private:
    const QList<WidgetModel::DotChartElement>& m_elements;
};

// The month widget: the grid over the month's total and difference.
class MonthWidgetView {
public:
    explicit MonthWidgetView(const WidgetModel& model) : m_model(model) {}
    void paint(QPainter& painter, const QRectF& rect, bool systemDark) const;

private:
    const WidgetModel& m_model;
};

// Week or month total with the signed difference after it, as the views write them.
void drawTotalLine(QPainter& painter, const QRectF& rect, double total, const QString& difference,
                   double differenceValue, bool dark, Qt::Alignment alignment);

// The view of a figures widget of `kind` in `size`; a live timer draws nothing here.
void paintFiguresWidget(QPainter& painter, const QRectF& rect, WidgetKind kind, WidgetSize size,
                        const WidgetModel& model, bool systemDark);
