#pragma once

#include "app/Classes/charts/ChartBaseView.h"
#include "app/Classes/charts/StatisticsChartContainer.h"

#include <QtCore/QMarginsF>
#include <QtCore/QPointer>

class QLabel;

// One item of the statistics screen: a rounded card with the chart's title and subtitle at
// its top right and the chart below them. It knows nothing of statistics: the screen gives
// it a chart, and the chart writes its texts into the two labels.
class StatisticsChartItem : public StatisticsChartContainer {
    Q_OBJECT
public:
    static constexpr double chartInset = 18;
    static constexpr double titlePadding = 10;

    explicit StatisticsChartItem(QWidget* parent = nullptr);
    ~StatisticsChartItem() override;

    void setLabelTexts(const AttributedString& title, const AttributedString& subtitle) override;
    QLabel& titleLabel() const { return *m_titleLabel; }
    QLabel& subtitleLabel() const { return *m_subtitleLabel; }

    ChartBaseView* chart() const { return m_chart; }
    // Takes the chart out of this card (not out of another card that shows it by now) and
    // shows the new one; none keeps the card's looks and texts.
    void setChart(ChartBaseView* chart);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutContents();

    QLabel* m_titleLabel;
    QLabel* m_subtitleLabel;
    QPointer<ChartBaseView> m_chart;
    // Set once a chart was shown: the card's background stays after the chart goes.
    bool m_hasCard = false;
};
