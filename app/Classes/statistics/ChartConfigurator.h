#pragma once

#include "app/Classes/charts/TextChart.h"
#include "app/Classes/statistics/ChartTypes.h"
#include "app/Classes/statistics/StatisticsElements.h"
#include "app/Classes/statistics/StatisticsSnapshot.h"

#include "PlinthWidgets/AttributedString.h"

#include <QtCore/QSizeF>

#include <functional>
#include <map>
#include <memory>

class ChartBaseView;
class DataModel;
class Statistics;

// What one chart is to show after its statistic has arrived: the chart's period and flags,
// its elements of the chart's kind, and the title and subtitle of its item.
struct StatisticsChartFill {
    ChartType type = ChartType::workedHoursBar;
    AttributedString title;
    AttributedString subtitle;
    QDateTime startDate;
    QDateTime endDate;
    DateGroupingMode groupingMode = DateGroupingMode::day;
    bool showRevenue = false;
    bool showTooltips = true;
    bool showTooltipSublabel = true;
    // Axis charts: bars, breaks and the heat map.
    QList<ChartElement> elements;
    // The pie and the legend.
    QList<BasicChartElement> basicElements;
    QList<DotChartElement> dots;
    QList<TextChartElement> figures;
    QList<TeamMemberWorkloadChartElement> members;
};

// Turns the chart choice into the list of shown charts, starts the statistic behind each,
// fills the chart's view with every current result and then tells `chartFilled` on the
// main thread; and sizes the screen's items so that the charts form rows of up to three
// columns. Results of a run that a later refresh superseded are dropped. Results that
// arrive together fill one chart per turn of the event loop, so that their layouts and
// first paints do not add up to one long stop of the main thread.
class ChartConfigurator {
public:
    using ChartFilled = std::function<void(const StatisticsChartFill& fill)>;
    // The legend chart's height for its rows.
    using LegendHeight = std::function<double(const QList<BasicChartElement>& rows)>;

    static constexpr double defaultItemSpacing = 16;

    // Both outlive the configurator.
    ChartConfigurator(Statistics& statistics, DataModel& model, double itemSpacing = defaultItemSpacing);
    ~ChartConfigurator();

    const ChartFilled& chartFilled() const { return m_chartFilled; }
    void setChartFilled(ChartFilled chartFilled) { m_chartFilled = std::move(chartFilled); }
    void setLegendHeight(LegendHeight legendHeight) { m_legendHeight = std::move(legendHeight); }

    const QList<ChartType>& renderedChartTypes() const { return m_renderedChartTypes; }
    // The one view of a chart type, made on first use and kept as long as the configurator;
    // the screen's items show it without owning it.
    ChartBaseView* chartView(ChartType type);
    // The view of a chart type if it was made; none otherwise.
    ChartBaseView* madeChartView(ChartType type) const;
    // Reads the choice, refreshes the statistics (cancelling the running ones) and starts
    // every shown chart.
    void reloadCharts();
    void updateCharts();
    QSizeF sizeForItem(qsizetype index, double width) const;

    // The workload title's figure: worked against expected time in whole percent (halves
    // away from zero, at most 999), and the named colour it is shown in.
    struct WorkloadFigure {
        int percent = 0;
        QString colorName;
    };
    static WorkloadFigure workloadFigure(double total, double optimalTotal);
    // The figure with the shared formatter of its kind; none without the shared formatters.
    static TextChartElement textChartElement(const TextChartElementValue& figure);

private:
    struct PendingFill {
        StatisticsChartFill fill;
        quint64 generation = 0;
    };

    void deliver(const StatisticsChartFill& fill);
    void scheduleFill();
    void fillNext();
    static void apply(const StatisticsChartFill& fill, ChartBaseView* view);
    void startWorkedHours();

    Statistics& m_statistics;
    DataModel& m_model;
    double m_itemSpacing;
    QList<ChartType> m_renderedChartTypes;
    std::map<ChartType, std::unique_ptr<ChartBaseView>> m_renderedChartViewsCache;
    ChartFilled m_chartFilled;
    LegendHeight m_legendHeight;
    // The legend's last rows, which its item is sized for: no records are read on the main
    // thread.
    QList<BasicChartElement> m_legendRows;
    QList<PendingFill> m_pendingFills;
    bool m_fillScheduled = false;
    // Completions hold it weakly: none of them runs for a configurator that is gone.
    std::shared_ptr<bool> m_lifetime = std::make_shared<bool>(true);
};
