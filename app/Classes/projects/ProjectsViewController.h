#pragma once

#include "app/Classes/controls/CustomTableViewView.h"
#include "app/Classes/controls/MainMenuItem.h"
#include "app/Classes/controls/ScreenRowActions.h"
#include "app/Classes/controls/ScreenViewController.h"
#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/model/rows/OutlineRow.h"
#include "app/Classes/projects/RowFigureBuilder.h"

#include "PlinthWidgets/RoundedButton.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

class AData;
class AnalyticsTracker;
class ExpandCell;
class Form;
class FormViewController;
class ProjectsCell;
class ProjectsCommands;
class ProjectsFilterModel;
class RecordsFilterModel;
class TeamMembersModel;
class TeamSharing;
class TimeTracker;
struct RecordFormServices;
struct TaskFormServices;

// The projects screen: the outline of categories, projects, tasks and sub-tasks in one
// table, an options bar (time or revenue, layout, filter and search), a sum button over the
// table with the totals of the selected rows, and the number of listed projects and tasks
// as the window's subtitle. The outline is rebuilt on data, settings, theme and filter
// changes; while timers run only the rows of the running tasks are redrawn.
class ProjectsViewController : public ScreenViewController,
                               public CustomTableViewViewDataDelegate,
                               public MainMenuItemDelegate,
                               public ScreenRowActions {
public:
    // What the screen works with besides the data model.
    struct Environment {
        TimeTracker& timeTracker;
        TeamSharing& teamSharing;
        AnalyticsTracker* analytics = nullptr;
        // The command link received last, and its consumption; both may be empty.
        std::function<std::optional<QUrl>()> lastURL;
        std::function<void()> clearLastURL;
        // The team's members for the task and record forms' member lists; may be none.
        TeamMembersModel* members = nullptr;
        // Syncs everything, then calls back: a conversion a task form opens waits for it.
        std::function<void(std::function<void()> completion)> syncAll;
        // The records filter that "Show times" fills, and the records screen it then shows;
        // without a filter the command is not offered.
        RecordsFilterModel* recordsFilter = nullptr;
        std::function<void()> showRecords;
        // The dashboard of a project or a category; without it the command shows nothing.
        std::function<std::shared_ptr<FormViewController>(AData* object)> makeDashboard;
    };
    // The action button of a placeholder row was clicked.
    using EmptyCellHandler = std::function<void(const EmptyCellData& placeholder, QWidget* sourceView)>;
    // A swipe action of a row from that edge; none for none.
    using RowActionMaker = std::function<QAction*(int row, Qt::Edge edge)>;

    static constexpr double rowHeight = 50;
    static constexpr double expandRowHeight = 20;
    // Data and filter events that come in a burst reload once.
    static constexpr double reloadDelay = 0.1;
    // Search terms longer than this are cut in the filter button's title.
    static constexpr int filterTitleTermLength = 15;

    ProjectsViewController(DataModel& model, Environment environment);
    ~ProjectsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    // Rebuilds the outline; nothing while no subtitle delegate listens.
    void reloadData();
    void updateSubtitle();
    void updateSumButton();
    // Redraws the visible rows of the running tasks, their parent tasks and projects, and of
    // the record's task; not while rows animate.
    void refreshTimerRows(const QVariant& data);
    // A timer started or stopped (`data`: its record): the running tasks are looked up again.
    void timerStartedOrStopped(const QVariant& data);

    // The left button of a row: expands or collapses, or starts or stops the timer. With
    // Alt (Option) or Ctrl (Command) a category or project opens or closes with its siblings.
    void rowButtonClicked(int row, Qt::KeyboardModifiers modifiers);
    // The button of a completed-items row: lists or hides the completed items.
    void toggleHideCompleted(int row);
    void setSiblingsOpen(AData* object);

    // The edit form of a category, project, task or sub-task; none for anything else.
    std::shared_ptr<Form> editForm(AData* object);
    // Shows the form in the screen's side pane.
    void showForm(std::shared_ptr<Form> form);
    void openPendingURLObject();
    void showLayoutForm(RoundedButton* sender);
    void filterButtonClicked(RoundedButton* sender, ClickType clickType);

    // The outline as listed now.
    const QList<OutlineRow>& outlineRows() const { return m_rows; }
    // The selected rows, ascending.
    QList<int> selectedRows() const;
    // The stored objects at the rows, in row order; other rows are skipped.
    QList<AData*> selectedData(const QList<int>& rows) const;
    // The stored object of a row; none for other rows and indexes outside the list.
    AData* dataAt(int row) const;

    // The context menu, the main menu's commands, the clipboard and the keys of the outline;
    // made with the view.
    ProjectsCommands* commands() const { return m_commands.get(); }

    void updateMainMenuItem(QAction* item) override;
    bool validateMainMenuItem(QAction* item) override;
    void performMainMenuItem(MainMenuItem item) override;
    // The commands by the tags of the context menu's items.
    void performAction(int action, int row) override;
    int selectedRow() const override;

    const DataFilter& filter() const { return m_filter; }
    double cachedCategoryTotal() const { return m_cachedCategoryTotal; }
    DataModel& model() const { return m_model; }
    // What the task and record forms opened from this screen work with.
    TaskFormServices taskFormServices() const;
    RecordFormServices recordFormServices() const;
    const Environment& environment() const { return m_environment; }
    TimeTracker& timeTracker() const { return m_environment.timeTracker; }
    ProjectsFilterModel& projectsFilter() const { return *m_projectsFilter; }
    // Its table (tableView()) carries the context menu (setMenu, menuRow) and hands keys and
    // double clicks to its key delegate.
    CustomTableViewView* tableViewView() const { return m_tableViewView; }
    RoundedButton* sumButton() const { return m_sumButton; }
    RoundedButton* filterButton() const { return m_filterButton; }
    RoundedButton* layoutButton() const { return m_layoutButton; }

    void configure(ProjectsCell& cell, AData* object, const DataFilter& filter, double categoryTotal) const;
    void configure(ExpandCell& cell, const ExpandCellData& row, const DataFilter& filter) const;

    void setEmptyCellHandler(EmptyCellHandler handler) { m_emptyCellHandler = std::move(handler); }
    void setRowActionMaker(RowActionMaker maker) { m_rowActionMaker = std::move(maker); }

    // The screen's own view, beside the table's row views.
    using ScreenViewController::view;
    // The table's data delegate.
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
    void tableViewDidScroll() override {}

protected:
    ControllerView* makeView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupOptionsBar();
    void setupTableView();
    void setupCommands();
    void layoutSumButton();
    void updateFilterButton();
    void updateDragging();
    template <class Cell> Cell* dequeueCell();
    void wireButton(ProjectsCell& cell, bool expandRow);

    DataModel& m_model;
    Environment m_environment;
    std::unique_ptr<ProjectsFilterModel> m_projectsFilter;
    QPointer<CustomTableViewView> m_tableViewView;
    QPointer<RoundedButton> m_sumButton;
    QPointer<RoundedButton> m_filterButton;
    QPointer<RoundedButton> m_layoutButton;
    DataFilter m_filter;
    double m_cachedCategoryTotal = 0;
    CategoryFigures m_categoryFigures;
    QList<OutlineRow> m_rows;
    // The running tasks with their parent tasks and projects, looked up again after a
    // reload, start or stop: the 30-second ticks in between ask the store nothing.
    QList<AData*> m_runningObjects;
    bool m_runningObjectsStale = true;
    EmptyCellHandler m_emptyCellHandler;
    RowActionMaker m_rowActionMaker;
    std::unique_ptr<ProjectsCommands> m_commands;
};
