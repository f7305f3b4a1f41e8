#pragma once

#include "app/Classes/charts/ChartBaseView.h"
#include "app/Classes/charts/ChartElement.h"

#include <QtCore/QList>
#include <QtCore/QRectF>

class ATaskRecord;
class QVariantAnimation;

// Rows of time or revenue per category, project or task: the label at the left, the value at
// the right and a thin bar between them for the row's share, optionally grouped under title
// rows. New rows grow their bars from the widths the last animation reached.
class LegendChart : public ChartBaseView {
public:
    static constexpr double animationSpeed = 0.5;
    static constexpr double fontSize = 12;

    explicit LegendChart(QWidget* parent = nullptr);

    const QList<BasicChartElement>& elements() const { return m_elements; }
    void setElements(const QList<BasicChartElement>& elements);
    bool showRevenue() const { return m_showRevenue; }
    void setShowRevenue(bool showRevenue);

    double totalValue() const { return m_totalValue; }
    bool hasTitles() const { return m_hasTitles; }
    double mainTextWidth() const { return m_mainTextWidth; }
    double valueTextWidth() const { return m_valueTextWidth; }

    // The bars as they stand now, and their tracks, one per row.
    QList<QRectF> barRects() const;
    QList<QRectF> trackRects() const;
    bool isAnimating() const;

    static double rowHeight();
    // The height of the chart for the rows the statistics make of `records` in a grouping
    // (0 category, 1 project, 2 task, 3 sub-task); fixed-rate records count only with revenue.
    static double height(const QList<ATaskRecord*>& records, int grouping, bool showRevenue);

protected:
    void layoutViews() override;
    void redraw(QPainter& painter) override;
    virtual void updateTextWidths();

private:
    struct Bar {
        QRectF track;
        double oldWidth = 2;
        double from = 2;
        double to = 2;
        double current = 2;
    };
    QString valueText(double value) const;
    void animateTo(double progress);

    QVariantAnimation* m_animation = nullptr;
    bool m_elementsChanged = false;
    double m_totalValue = 0;
    bool m_hasTitles = false;
    QList<Bar> m_bars;
    double m_valueTextWidth = 0;
    double m_mainTextWidth = 0;
    QList<BasicChartElement> m_elements;
    bool m_showRevenue = false;
};
