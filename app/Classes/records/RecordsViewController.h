#pragma once

#include "app/Classes/controls/CustomTableViewView.h"
#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/controls/ScreenRowActions.h"
#include "app/Classes/controls/ScreenViewController.h"
#include "app/Classes/model/rows/RecordGroup.h"
#include "app/Classes/records/RecordRowStyleBuilder.h"
#include "app/Classes/records/RecordsChart.h"

#include "Plinth/DelayedAction.h"
#include "PlinthWidgets/CustomTableView.h"
#include "PlinthWidgets/RoundedButton.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

class AnalyticsTracker;
class ATaskRecord;
class EmptyListEntryCell;
class Form;
class NonWorkingRecord;
class RecordsChartModel;
class RecordsCell;
class RecordsCommands;
class RecordsFilterModel;
class RecordsScreen;
class TeamMembersModel;
class TimeTracker;
struct RecordFormServices;

// The records screen: the records and absences of the records filter's period as one list
// of groups (days, projects or tasks) with their rows, a day-chart strip above it, a floating
// totals button below, the period, time-or-revenue, layout and filter buttons in the options
// bar, and the tracked time as the window's subtitle. The list is rebuilt only while the
// screen shows, 0.1 s after the last data, settings or filter change; while a timer runs
// only the visible rows of running records and their groups, and the day strip, are redrawn.
class RecordsViewController : public ScreenViewController,
                              public CustomTableViewViewDataDelegate,
                              public CustomTableViewKeyDelegate,
                              public MainMenuItemDelegate,
                              public ScreenRowActions {
public:
    // What the screen works with besides the data model.
    struct Environment {
        TimeTracker& timeTracker;
        // The one filter of the application, shared with the statistics screen.
        RecordsFilterModel& recordsFilter;
        // The team's members; without them the list is built at once.
        TeamMembersModel* members = nullptr;
        AnalyticsTracker* analytics = nullptr;
        // The command link received last, and its consumption; both may be empty.
        std::function<std::optional<QUrl>()> lastURL;
        std::function<void()> clearLastURL;
    };
    // A record action by the raw value of its context-menu entry (0 to 9), on a row of the
    // list; a negative row for none.
    using RecordActionPerformer = std::function<void(int action, int row)>;
    // A group's overtime button: the group, its cell and the tracked minus expected seconds.
    using OvertimeHandler = std::function<void(const RecordGroup& group, QWidget* cell, double difference)>;
    // The action button of a placeholder row.
    using PlaceholderHandler = std::function<void(const EmptyCellData& placeholder, QWidget* cell)>;
    // The row's action from that edge; none for none.
    using RowActionMaker = std::function<QAction*(int row, Qt::Edge edge)>;

    // The raw values of the context menu's entries the screen itself asks for.
    static constexpr int addAction = 0;
    static constexpr int editAction = 2;
    static constexpr int duplicateAction = 3;
    static constexpr int deleteAction = 4;
    static constexpr int menuItemCount = 10;
    static constexpr double rowHeight = 50;
    // A group header with a second line under its big title.
    static constexpr double subtitledGroupHeight = 66;
    // Data, settings and filter events that come in a burst rebuild once.
    static constexpr double reloadDelay = 0.1;
    static constexpr double sumUpdateDelay = 0.3;
    static constexpr int chartUpdateDelayMs = 200;
    static constexpr double recordCartHeight = 100;
    // The last rows scroll clear of the totals button.
    static constexpr int bottomContentInset = 75;

    RecordsViewController(DataModel& model, Environment environment);
    ~RecordsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    // Brings the options bar up to date and rebuilds the list; nothing while the screen is
    // not shown (no subtitle delegate).
    void refresh();
    void reloadRecords();
    // Redraws the visible rows of the running records and of their groups, and the day strip.
    void timerTicked();
    // A timer started or stopped, or a record changed: the running records are looked up
    // again at the next tick.
    void timerStartedOrStopped();
    void tableUpdateDidComplete();
    void updateRecordsChart();
    void updateRecordsChartVisibility();
    void setRecordsChartVisible(bool visible);
    // A bar of the day chart was clicked: selects its row and adds (placeholder) or edits.
    void recordsChartDataClicked(const RecordsListRow& row);
    // A context-menu entry by its tag; tags outside 0 to 9 do nothing.
    void menuItemClicked(int tag);

    // The options bar and the totals.
    void updateOptionsBar();
    void updateFilterButtons();
    void updateColumnConfigurations();
    void updateTotals();
    void periodButtonClicked(RoundedButton* button, ClickType clickType, int tag);
    void layoutButtonClicked();
    void filterButtonClicked(RoundedButton* button, ClickType clickType);

    // Runs the record action through the performer; nothing without one.
    void performRecordAction(int action, int row);
    void setRecordActionPerformer(RecordActionPerformer performer) {
        m_recordActionPerformer = std::move(performer);
    }
    void setOvertimeHandler(OvertimeHandler handler) { m_overtimeHandler = std::move(handler); }
    void setPlaceholderHandler(PlaceholderHandler handler) { m_placeholderHandler = std::move(handler); }
    void setRowActionMaker(RowActionMaker maker) { m_rowActionMaker = std::move(maker); }

    // The list as shown, group headers included.
    const QList<RecordsListRow>& rows() const { return m_rows; }
    // The selected rows, ascending.
    QList<int> selectedRows() const;
    // The row of the open context menu (until shortly after it closed), else the selected row.
    int menuRow() const;
    // The records of the record rows among `rows`, in row order.
    QList<ATaskRecord*> records(const QList<int>& rows) const;
    // The absence records of the absence-day rows among `rows`, in row order, once per row.
    QList<NonWorkingRecord*> nonWorkingRecords(const QList<int>& rows) const;
    // The row's record, or an absence-day row's absence record; none for other rows.
    ATaskRecord* recordAt(int row) const;

    // Shows a form beside the list, anchored to `anchor` or the screen; dropped without a
    // side pane.
    void showForm(std::shared_ptr<Form> form, QWidget* anchor = nullptr);
    RecordFormServices recordFormServices() const;

    DataModel& model() const { return m_model; }
    const Environment& environment() const { return m_environment; }
    RecordsFilterModel& recordsFilter() const { return m_environment.recordsFilter; }
    TeamMembersModel* membersModel() const { return m_environment.members; }
    CustomTableViewView* tableViewView() const { return m_tableViewView; }
    RoundedButton* rangeButton() const { return m_rangeButton; }
    RoundedButton* filterButton() const { return m_filterButton; }
    RoundedButton* layoutButton() const { return m_layoutButton; }
    RoundedButton* sumButton() const { return m_sumButton; }
    RecordsChart* recordsChartView() const { return m_recordsChartView; }
    DelayedAction& delayedSumUpdateAction() { return m_delayedSumUpdateAction; }
    // The columns of the three row kinds, as the last refresh set them.
    const RecordColumnLists& columns() const { return m_columns; }

    // What the rows show.
    std::optional<RecordRowStyle> recordStyle(const ATaskRecord& record) const;
    RecordRowStyle nonWorkingStyle(const NonWorkingDayCellData& data) const;
    RecordRowStyle groupStyle(const RecordGroup& group) const;

    // The table's data delegate.
    using ScreenViewController::view;
    bool canSelect(int row) override;
    QWidget* view(int row) override;
    double height(int row) override;
    bool canDrag(int row) override;
    void moveRows(const QList<int>& rows, int target) override;
    void didSelect(QWidget* view, int row) override;
    void didDeselect(QWidget* view, int row) override;
    void selectionDidChange(const QList<int>& rows) override;
    QAction* leadingAction(int row) override;
    QAction* trailingAction(int row) override;
    void tableViewDidScroll() override;

    // The main menu's commands while the screen is in front: new record, edit, duplicate and
    // delete through the record actions, undo, redo and find.
    void updateMainMenuItem(QAction* item) override;
    bool validateMainMenuItem(QAction* item) override;
    void performMainMenuItem(MainMenuItem item) override;
    RecordsFilterModel* shownPeriod() const override { return &m_environment.recordsFilter; }
    // The main menu's new record (0) on the selected row.
    void performAction(int action, int row) override { performRecordAction(action, row); }
    int selectedRow() const override;

    // The table's keys: the arrows move the period, a double click edits.
    void enterPressed(CustomTableView* tableView, int row) override;
    void spacePressed(CustomTableView* tableView, int row) override;
    void leftPressed(CustomTableView* tableView, int row) override;
    void rightPressed(CustomTableView* tableView, int row) override;
    void doubleClicked(CustomTableView* tableView, int row) override;

protected:
    ControllerView* makeView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ChartList;

    void setupOptionsBar();
    void setupViews();
    // The context menu and the record actions behind the performer and the row buttons.
    void setupRecordActions();
    void layoutViews();
    void armSumUpdate();
    RecordsCell* dequeueRecordsCell();
    QList<TeamMember> members() const;
    RecordRowStyleBuilder rowStyleBuilder() const;
    void openPendingURLRecord();
    int rowOf(const RecordsListRow& row) const;
    // The list's row shown in a row of the table, which differ while rows animate; -1 for
    // none (a row that leaves).
    int listRow(int tableRow) const;
    int scrollerSpacing() const;

    DataModel& m_model;
    Environment m_environment;
    QPointer<RecordsChart> m_recordsChartView;
    QPointer<QWidget> m_recordsChartBackground;
    QPointer<CustomTableViewView> m_tableViewView;
    std::unique_ptr<ChartList> m_chartList;
    std::unique_ptr<RecordsChartModel> m_recordsChartModel;
    QPointer<RoundedButton> m_rangeButton;
    QPointer<RoundedButton> m_filterButton;
    QPointer<RoundedButton> m_layoutButton;
    QPointer<RoundedButton> m_sumButton;
    bool m_isFirstRun = true;
    RecordColumnLists m_columns;
    DelayedAction m_delayedSumUpdateAction{sumUpdateDelay};
    QList<RecordsListRow> m_rows;
    // The running records, looked up again after a rebuild, start or stop: the ticks in
    // between ask the store nothing.
    QList<ATaskRecord*> m_runningRecords;
    bool m_runningRecordsStale = true;
    RecordActionPerformer m_recordActionPerformer;
    OvertimeHandler m_overtimeHandler;
    PlaceholderHandler m_placeholderHandler;
    RowActionMaker m_rowActionMaker;
    std::unique_ptr<RecordsScreen> m_commandsScreen;
    std::unique_ptr<RecordsCommands> m_commands;
};
