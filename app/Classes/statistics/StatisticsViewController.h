#pragma once

#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/controls/ScreenViewController.h"

#include "PlinthWidgets/RoundedButton.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>

#include <memory>

class AnalyticsTracker;
class ChartConfigurator;
class Form;
class RecordsFilterModel;
class Statistics;
class StatisticsChartItem;
class StatisticsFlowView;
class TeamMembersModel;
class TimeTracker;

// The statistics screen: the chosen charts as cards that flow into one to three columns
// under an options bar with the period, the hours/revenue switch, the chart layout and the
// records filter, and the period's working days as the window's subtitle. It reloads on
// data, settings, filter and appearance changes, but only while it is the screen shown.
class StatisticsViewController : public ScreenViewController, public MainMenuItemDelegate {
public:
    struct Environment {
        TeamMembersModel& membersModel;
        // The records filter the screen shares with the records screen.
        RecordsFilterModel& recordsFilter;
        // For the time-record form of the charts' menu; both may be none.
        TimeTracker* timeTracker = nullptr;
        AnalyticsTracker* analytics = nullptr;
    };

    // Data, settings and filter events that come in a burst reload once.
    static constexpr double reloadDelay = 0.1;
    // Around, between and under the cards.
    static constexpr double itemSpacing = 16;
    // A record added from a chart's menu lasts an hour.
    static constexpr double addedRecordDuration = 3600;

    StatisticsViewController(DataModel& model, Environment environment);
    ~StatisticsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    // Refreshes the team's members, then reloads; nothing while no subtitle delegate listens.
    void refreshAfterChange();
    void reloadStatistics();

    void rangeButtonClicked(RoundedButton* button, ClickType clickType, int tag);
    void filterButtonClicked(RoundedButton* button, ClickType clickType);
    void showFilterForm();
    void showLayoutForm();
    // The menu of a chart's right click, offering a record on the clicked day.
    void showAddRecordMenu(const QDateTime& date, const QPointF& position, StatisticsChartItem* item);
    // A new record of an hour from the start of the standard working day of `date`.
    void addRecord(const QDateTime& date);

    RecordsFilterModel& recordsFilter() const { return *m_recordsFilter; }
    Statistics& statistics() const { return *m_statistics; }
    // None before the view has loaded.
    ChartConfigurator* chartConfigurator() const { return m_chartConfigurator.get(); }
    RoundedButton& rangeButton() const { return *m_rangeButton; }
    RoundedButton& filterButton() const { return *m_filterButton; }
    RoundedButton& layoutButton() const { return *m_layoutButton; }
    QScrollArea* scrollView() const { return m_scrollView; }
    // The cards in display order, one per shown chart.
    QList<StatisticsChartItem*> items() const { return m_items; }

    void updateMainMenuItem(QAction* item) override;
    bool validateMainMenuItem(QAction* item) override;
    void performMainMenuItem(MainMenuItem item) override;
    RecordsFilterModel* shownPeriod() const override { return m_recordsFilter; }

protected:
    ControllerView* makeView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupOptionsBar();
    void setupCollectionView();
    void updateOptionsBar();
    // Gives every card its chart and links the charts to their cards; a chart not made yet
    // comes to its card on a later turn of the event loop.
    void reloadItems();
    void scheduleNewChart();
    // Makes the chart of the first card still without one and shows it there.
    void installNewChart();
    void installChart(StatisticsChartItem* item);
    void releaseChart(StatisticsChartItem* item);
    void updateSubtitle(double workingDays);

    DataModel& m_model;
    Environment m_environment;
    RecordsFilterModel* m_recordsFilter;
    std::unique_ptr<Statistics> m_statistics;
    std::unique_ptr<ChartConfigurator> m_chartConfigurator;
    QPointer<RoundedButton> m_rangeButton;
    QPointer<RoundedButton> m_layoutButton;
    QPointer<RoundedButton> m_filterButton;
    QPointer<QScrollArea> m_scrollView;
    QPointer<StatisticsFlowView> m_collectionView;
    QList<StatisticsChartItem*> m_items;
    bool m_newChartScheduled = false;
};
