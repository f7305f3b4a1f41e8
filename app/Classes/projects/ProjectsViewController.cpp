#include "app/Classes/projects/ProjectsViewController.h"

#include "app/Classes/controls/CellIcons.h"
#include "app/Classes/controls/EmptyListEntryCell.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/controls/SumButton.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/forms/NewItemForms.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/projects/forms/CategoryForm.h"
#include "app/Classes/projects/forms/ProjectForm.h"
#include "app/Classes/projects/forms/ProjectsFilterForm.h"
#include "app/Classes/projects/forms/ProjectsLayoutForm.h"
#include "app/Classes/projects/ProjectsCell.h"
#include "app/Classes/projects/ProjectsCommands.h"
#include "app/Classes/projects/ProjectsDragRules.h"
#include "app/Classes/projects/ProjectsFilterModel.h"
#include "app/Classes/projects/RowStyleBuilder.h"
#include "app/Classes/projects/SelectionSum.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "PlinthWidgets/CustomTableView.h"
#include "PlinthWidgets/RoundedButton.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <typeinfo>

namespace {

// The delay before the form of a pending link shows, so that the screen is in place.
constexpr int kPendingFormDelayMs = 200;
const char* const kRowProperty = "row";

AData* dataOf(const OutlineRow& row) {
    AData* const* data = std::get_if<AData*>(&row);
    return data ? *data : nullptr;
}

} // namespace

ProjectsViewController::ProjectsViewController(DataModel& model, Environment environment)
    : m_model(model), m_environment(std::move(environment)),
      m_projectsFilter(std::make_unique<ProjectsFilterModel>(model.localPreferences())),
      m_tableViewView(new CustomTableViewView), m_sumButton(new RoundedButton),
      m_filterButton(new RoundedButton), m_layoutButton(new RoundedButton) {}

ProjectsViewController::~ProjectsViewController() {
    // The table outlives this part of the screen while the view goes: it must not ask for rows.
    if (m_tableViewView)
        m_tableViewView->setDelegate(nullptr);
    Theme::shared().removeObserver(this);
    m_model.removeObserver(this);
    m_environment.timeTracker.removeObserver(this);
    // Made before the view; owned by it once it exists.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_tableViewView.data()), static_cast<QWidget*>(m_sumButton.data())})
        if (widget && !widget->parent())
            delete widget;
    if (optionsBarButtons().isEmpty()) {
        delete m_filterButton.data();
        delete m_layoutButton.data();
    }
}

ControllerView* ProjectsViewController::makeView() {
    auto* view = new ScreenView(*this);
    view->setBackgroundColorName(QStringLiteral("backgroundColor_macOS"));
    return view;
}

void ProjectsViewController::viewDidLoad() {
    ScreenViewController::viewDidLoad();
    using ModelEvent = DataModel::Event;
    m_model.addObserver(this, &ProjectsViewController::reloadData, ModelEvent::preferencesChanged,
                        reloadDelay);
    m_model.addObserver(this, &ProjectsViewController::reloadData, ModelEvent::projectsTasksChanged,
                        reloadDelay);
    m_model.addObserver(this, &ProjectsViewController::reloadData, ModelEvent::taskRecordChanged,
                        reloadDelay);
    Theme::shared().addObserver(this, &ProjectsViewController::reloadData, Theme::Event::changed);
    TimeTracker& tracker = m_environment.timeTracker;
    tracker.addObserver(this, &ProjectsViewController::refreshTimerRows, TimeTracker::Event::tick);
    tracker.addObserver(this, &ProjectsViewController::timerStartedOrStopped, TimeTracker::Event::stopped);
    tracker.addObserver(this, &ProjectsViewController::timerStartedOrStopped, TimeTracker::Event::started);
    m_projectsFilter->addObserver(this, &ProjectsViewController::reloadData,
                                  ProjectsFilterModel::Event::changed, reloadDelay);
    setupOptionsBar();
    setupTableView();
    setupCommands();
}

void ProjectsViewController::viewWillAppear() {
    ScreenViewController::viewWillAppear();
    reloadData();
}

void ProjectsViewController::viewDidAppear() {
    ScreenViewController::viewDidAppear();
    openPendingURLObject();
}

void ProjectsViewController::setupOptionsBar() {
    QList<OptionsBarButton> buttons{OptionsBarButton{makeTimeRevenueButton(m_model), true}};
    m_layoutButton->setTitle(localized(QStringLiteral("Layout")));
    QPointer<ProjectsViewController> screen(this);
    m_layoutButton->clickedHandler = [screen](RoundedButton* button, ClickType, int) {
        if (screen)
            screen->showLayoutForm(button);
    };
    buttons.append(OptionsBarButton{m_layoutButton.data(), false});
    m_filterButton->clickedHandler = [screen](RoundedButton* button, ClickType type, int) {
        if (screen)
            screen->filterButtonClicked(button, type);
    };
    buttons.append(OptionsBarButton{m_filterButton.data(), false});
    setOptionsBarButtons(buttons);
    updateFilterButton();
}

void ProjectsViewController::setupTableView() {
    QWidget* root = ScreenView::widget(*this);
    m_tableViewView->setParent(root);
    m_tableViewView->tableView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableViewView->setDelegate(this);

    SumButton::setUp(*m_sumButton, root);
    m_sumButton->hide();

    QPointer<ProjectsViewController> screen(this);
    m_tableViewView->setUpdateDidCompleteHandler([screen] {
        if (!screen)
            return;
        screen->updateSubtitle();
        screen->updateSumButton();
    });
    root->installEventFilter(this);
}

bool ProjectsViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == dynamic_cast<QWidget*>(loadedView()))
        layoutSumButton();
    return ScreenViewController::eventFilter(watched, event);
}

void ProjectsViewController::layoutSumButton() {
    QWidget* root = dynamic_cast<QWidget*>(loadedView());
    if (!root)
        return;
    m_tableViewView->setGeometry(root->rect());
    SumButton::place(*m_sumButton);
}

void ProjectsViewController::updateFilterButton() {
    QString title = localized(QStringLiteral("FilterAndSearch"));
    const int count = m_projectsFilter->activeFilterCount();
    m_filterButton->setRightImage(count >= 1 ? CellIcons::image(QStringLiteral("ButtonXSmall")) : QImage());
    m_filterButton->setOn(count > 0);
    if (count > 0) {
        const QString term = m_model.localPreferences().projectsSearchTerm();
        const QString shown = term.isEmpty() ? QString::number(count)
                                             : (term.size() > filterTitleTermLength
                                                    ? term.left(filterTitleTermLength) + QChar(0x2026)
                                                    : term);
        title += QStringLiteral(" (") + shown + QLatin1Char(')');
    }
    m_filterButton->setTitle(title);
}

void ProjectsViewController::reloadData() {
    if (!subtitleDelegate())
        return;
    updateFilterButton();
    const LocalPreferences& preferences = m_model.localPreferences();
    DataFilter filter;
    filter.searchTerm = preferences.projectsSearchTerm();
    filter.adminViewMode = preferences.adminViewMode();
    filter.projectState = preferences.projectState();
    filter.taskType = TaskType::all;
    m_filter = filter;
    m_rows = m_model.outlineItems(m_filter, false, true, true);
    m_runningObjectsStale = true;
    const bool revenue = preferences.showRevenue();
    m_categoryFigures = {revenue, {}};
    double total = 0;
    for (ProjectCategory* category : m_model.categories(m_filter)) {
        const double figure =
            revenue ? category->revenue(m_filter, true) : category->roundedTimeSpent(m_filter, true);
        m_categoryFigures.each.insert(category, figure);
        total += figure;
    }
    m_cachedCategoryTotal = total;
    QList<QVariant> list;
    list.reserve(m_rows.size());
    for (const OutlineRow& row : std::as_const(m_rows))
        list.append(QVariant::fromValue(row));
    m_tableViewView->setDataList(list);
    updateDragging();
}

void ProjectsViewController::updateDragging() {
    const bool wanted = ProjectsDragRules::isDragEnabled(*m_model.coreDataCoordinator().viewContext());
    if (m_tableViewView->enableDrag() != wanted)
        m_tableViewView->setEnableDrag(wanted);
}

void ProjectsViewController::updateSubtitle() {
    QList<ProjectCategory*> categories;
    QList<Project*> projects;
    QSet<const AData*> seen;
    for (const OutlineRow& row : std::as_const(m_rows)) {
        AData* data = dataOf(row);
        if (!data || seen.contains(data))
            continue;
        if (auto* category = dynamic_cast<ProjectCategory*>(data)) {
            seen.insert(data);
            categories.append(category);
        } else if (auto* project = dynamic_cast<Project*>(data)) {
            seen.insert(data);
            projects.append(project);
        }
    }
    // A collapsed category's projects count too.
    for (ProjectCategory* category : std::as_const(categories))
        for (Project* project : category->sortedProjects(m_filter))
            if (!seen.contains(project)) {
                seen.insert(project);
                projects.append(project);
            }
    qsizetype tasks = 0;
    for (Project* project : std::as_const(projects))
        for (ATask* task : project->sortedTasks(m_filter))
            tasks += 1 + (task->hasSubtasks() ? task->sortedSubtasks(m_filter).size() : 0);
    const qsizetype count = projects.size();
    setSubtitle(QString::number(count) + QLatin1Char(' ') +
                localized(count == 1 ? QStringLiteral("Project") : QStringLiteral("Projects")) +
                QStringLiteral(", ") + QString::number(tasks) + QLatin1Char(' ') +
                localized(tasks == 1 ? QStringLiteral("Task") : QStringLiteral("Tasks")));
}

void ProjectsViewController::updateSumButton() {
    QList<qsizetype> selected;
    for (int row : selectedRows())
        selected.append(row);
    const SelectionSum::Result sum =
        SelectionSum(m_model.localPreferences()).compute(m_rows, selected, m_filter);
    m_sumButton->setTitle(sum.title);
    m_sumButton->setVisible(sum.shown);
    layoutSumButton();
}

void ProjectsViewController::timerStartedOrStopped(const QVariant& data) {
    m_runningObjectsStale = true;
    refreshTimerRows(data);
}

void ProjectsViewController::refreshTimerRows(const QVariant& data) {
    if (m_runningObjectsStale) {
        m_runningObjectsStale = false;
        m_runningObjects.clear();
        auto add = [this](AData* object) {
            if (object && !m_runningObjects.contains(object))
                m_runningObjects.append(object);
        };
        for (ATaskRecord* record : m_model.runningRecords(TaskType::all)) {
            ATask* task = record->relatedTask();
            if (!task)
                continue;
            add(task);
            ATask* parent = task->relatedTask();
            if (parent)
                add(parent);
            // The category's total counts the running time as its project's does: both tick.
            if (Project* project = (parent ? parent : task)->relatedProject()) {
                add(project);
                add(project->relatedCategory());
            }
        }
    }
    QList<AData*> objects = m_runningObjects;
    if (auto* record = dynamic_cast<ATaskRecord*>(data.value<ManagedObject*>()))
        if (ATask* task = record->relatedTask(); task && !objects.contains(task))
            objects.prepend(task);
    if (m_tableViewView->isAnimating())
        return;
    // The running time grows its category's sum as it grows its project's: the shares drawn
    // below are of the sums of this moment, not of the last reload's.
    QSet<const ProjectCategory*> grown;
    for (AData* object : std::as_const(objects)) {
        auto* category = dynamic_cast<ProjectCategory*>(object);
        const auto known = category ? m_categoryFigures.each.find(category) : m_categoryFigures.each.end();
        if (known == m_categoryFigures.each.end())
            continue;
        const double figure = m_categoryFigures.revenue ? category->revenue(m_filter, true)
                                                        : category->roundedTimeSpent(m_filter, true);
        if (figure == *known)
            continue;
        m_cachedCategoryTotal += figure - *known;
        *known = figure;
        grown.insert(category);
    }
    // A grown sum changes the shares of the rows beside the running ones too: every category's
    // of the total, and the projects' of the grown categories.
    const auto sharesChanged = [&grown](const AData* object) {
        if (grown.isEmpty())
            return false;
        if (dynamic_cast<const ProjectCategory*>(object))
            return true;
        const auto* project = dynamic_cast<const Project*>(object);
        return project && grown.contains(project->relatedCategory());
    };
    // Each object stands in one row at most; only the rows in sight have views to draw.
    for (int row : m_tableViewView->visibleRows())
        if (AData* object = dataAt(row); object && (objects.contains(object) || sharesChanged(object)))
            m_tableViewView->reloadRow(row);
}

void ProjectsViewController::rowButtonClicked(int row, Qt::KeyboardModifiers modifiers) {
    AData* object = dataAt(row);
    if (!object)
        return;
    if (auto* task = dynamic_cast<ATask*>(object)) {
        if (task->hasSubtasks()) {
            task->setOpen(!task->isOpen());
            reloadData();
            return;
        }
        if (!dynamic_cast<TimedTask*>(task) && !dynamic_cast<MileageTask*>(task))
            return;
        task->updatedCache();
        TimeTracker& tracker = m_environment.timeTracker;
        if (task->cache().activeRecord) {
            m_model.beginUndoGroup(localized(QStringLiteral("ProjectContextInteractionStopTimer")));
            tracker.stop(task, Clock::now());
            m_model.endUndoGroup();
        } else if (dynamic_cast<TimedTask*>(task)) {
            // The tracker starts no timer on a mileage task; asking would leave an empty undo step.
            m_model.beginUndoGroup(localized(QStringLiteral("ProjectContextInteractionStartTimer")));
            tracker.start(task);
            m_model.endUndoGroup();
        }
        return;
    }
    if (modifiers & (Qt::AltModifier | Qt::ControlModifier))
        setSiblingsOpen(object);
    else
        object->setOpen(!object->isOpen());
    reloadData();
}

void ProjectsViewController::setSiblingsOpen(AData* object) {
    const bool open = !object->isOpen();
    QList<AData*> siblings;
    if (dynamic_cast<ProjectCategory*>(object)) {
        for (ProjectCategory* category : m_model.categories(m_filter))
            siblings.append(category);
    } else if (auto* project = dynamic_cast<Project*>(object)) {
        const QList<Project*> projects = project->relatedCategory()
                                             ? project->relatedCategory()->sortedProjects(m_filter)
                                             : m_model.projects(m_filter, false);
        for (Project* each : projects)
            siblings.append(each);
    }
    for (AData* sibling : std::as_const(siblings))
        sibling->setOpen(open);
}

void ProjectsViewController::toggleHideCompleted(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    const ExpandCellData* expand = std::get_if<ExpandCellData>(&m_rows[row]);
    if (!expand || !expand->data)
        return;
    const QVariant stored = expand->data->value(QStringLiteral("hideCompleted"));
    // An absent value hides.
    const bool hides = !stored.isValid() || stored.toBool();
    expand->data->setValue(QStringLiteral("hideCompleted"), !hides);
    reloadData();
}

std::shared_ptr<Form> ProjectsViewController::editForm(AData* object) {
    const auto factory = FormViewFactory::shared();
    if (auto* category = dynamic_cast<ProjectCategory*>(object))
        return std::make_shared<CategoryForm>(m_model, m_environment.teamSharing, factory, category,
                                              m_environment.analytics);
    if (auto* project = dynamic_cast<Project*>(object))
        return std::make_shared<ProjectForm>(m_model, m_environment.teamSharing, m_environment.analytics,
                                             factory, project);
    return makeEditTaskForm(dynamic_cast<ATask*>(object), taskFormServices(), factory);
}

TaskFormServices ProjectsViewController::taskFormServices() const {
    TaskFormServices services(m_model);
    services.analytics = m_environment.analytics;
    services.members = m_environment.members;
    services.syncAll = m_environment.syncAll;
    services.timeTracker = &m_environment.timeTracker;
    return services;
}

RecordFormServices ProjectsViewController::recordFormServices() const {
    return RecordFormServices{m_model, &m_environment.timeTracker, m_environment.members,
                              m_environment.analytics};
}

void ProjectsViewController::showForm(std::shared_ptr<Form> form) {
    SidebarViewController* sidebar = sidebarViewController();
    if (!form || !sidebar)
        return;
    sidebar->showRightViewController(std::make_shared<FormViewController>(std::move(form), m_model), true,
                                     true, ScreenView::widget(*this));
}

void ProjectsViewController::openPendingURLObject() {
    if (m_tableViewView->window())
        m_tableViewView->tableView()->setFocus();
    if (!m_environment.lastURL)
        return;
    const std::optional<QUrl> url = m_environment.lastURL();
    if (!url || !url->toString().contains(QStringLiteral("projects")))
        return;
    if (m_environment.clearLastURL)
        m_environment.clearLastURL();
    const QString identifier = url->fileName();
    ObjectContext& context = *m_model.coreDataCoordinator().viewContext();
    AData* object = nullptr;
    for (const QString& entity :
         {ProjectCategory::entityName(), Project::entityName(), TimedSubTask::entityName(),
          TimedTask::entityName(), FixedRateSubTask::entityName(), FixedRateTask::entityName(),
          MileageTask::entityName()}) {
        object = dynamic_cast<AData*>(fetch(context, entity, identifier));
        if (object)
            break;
    }
    std::shared_ptr<Form> form = editForm(object);
    if (!form)
        return;
    QPointer<ProjectsViewController> screen(this);
    QTimer::singleShot(kPendingFormDelayMs, this, [screen, form] {
        if (screen)
            screen->showForm(form);
    });
}

void ProjectsViewController::showLayoutForm(RoundedButton* sender) {
    showFormPopover(std::make_shared<ProjectsLayoutForm>(m_model, FormViewFactory::shared()), sender,
                    m_model);
}

void ProjectsViewController::filterButtonClicked(RoundedButton* sender, ClickType clickType) {
    if (clickType == ClickType::right) {
        m_projectsFilter->reset();
        closeActivePopover();
        return;
    }
    showFormPopover(
        std::make_shared<ProjectsFilterForm>(m_model, *m_projectsFilter, FormViewFactory::shared()), sender,
        m_model);
}

QList<int> ProjectsViewController::selectedRows() const {
    return m_tableViewView->selectedRows();
}

QList<AData*> ProjectsViewController::selectedData(const QList<int>& rows) const {
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    QList<AData*> objects;
    for (int row : std::as_const(sorted))
        if (AData* object = dataAt(row))
            objects.append(object);
    return objects;
}

AData* ProjectsViewController::dataAt(int row) const {
    return row >= 0 && row < m_rows.size() ? dataOf(m_rows[row]) : nullptr;
}

void ProjectsViewController::configure(ProjectsCell& cell, AData* object, const DataFilter& filter,
                                       double categoryTotal) const {
    if (const std::optional<RowStyle> style = RowStyleBuilder(m_model.localPreferences())
                                                  .style(object, filter, categoryTotal, m_categoryFigures))
        cell.apply(*style);
}

void ProjectsViewController::configure(ExpandCell& cell, const ExpandCellData& row,
                                       const DataFilter& filter) const {
    cell.apply(RowStyleBuilder(m_model.localPreferences()).expandStyle(row, filter));
}

template <class Cell> Cell* ProjectsViewController::dequeueCell() {
    const QString identifier = QString::fromLatin1(typeid(Cell).name());
    if (auto* reused = dynamic_cast<Cell*>(m_tableViewView->makeView(identifier)))
        return reused;
    auto* cell = new Cell;
    cell->setObjectName(identifier);
    wireButton(*cell, std::is_same_v<Cell, ExpandCell>);
    return cell;
}

void ProjectsViewController::wireButton(ProjectsCell& cell, bool expandRow) {
    QToolButton* button = cell.leftActionButton();
    QPointer<ProjectsViewController> screen(this);
    connect(button, &QToolButton::clicked, this, [screen, button, expandRow] {
        // The button shows the data's state, which the row's next drawing sets: a click the
        // data refuses must not leave it toggled.
        button->setChecked(!button->isChecked());
        if (!screen)
            return;
        const int row = button->property(kRowProperty).toInt();
        if (expandRow)
            screen->toggleHideCompleted(row);
        else
            screen->rowButtonClicked(row, QApplication::keyboardModifiers());
    });
}

bool ProjectsViewController::canSelect(int row) {
    return dataAt(row) != nullptr;
}

QWidget* ProjectsViewController::view(int row) {
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    const OutlineRow& item = m_rows[row];
    if (AData* object = dataOf(item)) {
        ProjectsCell* cell = dynamic_cast<ProjectCategory*>(object) ? dequeueCell<ProjectsCategoryCell>()
                                                                    : dequeueCell<ProjectsCell>();
        configure(*cell, object, m_filter, m_cachedCategoryTotal);
        cell->leftActionButton()->setProperty(kRowProperty, row);
        return cell;
    }
    if (const auto* expand = std::get_if<ExpandCellData>(&item)) {
        auto* cell = dequeueCell<ExpandCell>();
        configure(*cell, *expand, m_filter);
        cell->leftActionButton()->setProperty(kRowProperty, row);
        return cell;
    }
    const auto& placeholder = std::get<EmptyCellData>(item);
    const QString identifier = QStringLiteral("EmptyListEntryCell");
    auto* cell = dynamic_cast<EmptyListEntryCell*>(m_tableViewView->makeView(identifier));
    if (!cell) {
        cell = new EmptyListEntryCell;
        cell->setObjectName(identifier);
    }
    cell->configure(placeholder);
    QPointer<ProjectsViewController> screen(this);
    QPointer<EmptyListEntryCell> source(cell);
    cell->clickAction = [screen, source, placeholder] {
        if (screen && screen->m_emptyCellHandler)
            screen->m_emptyCellHandler(placeholder, source);
    };
    return cell;
}

double ProjectsViewController::height(int row) {
    return row >= 0 && row < m_rows.size() && std::holds_alternative<ExpandCellData>(m_rows[row])
               ? expandRowHeight
               : rowHeight;
}

bool ProjectsViewController::canDrag(int row) {
    return ProjectsDragRules::canDrag(m_rows, row);
}

void ProjectsViewController::moveRows(const QList<int>& rows, int target) {
    if (!ProjectsDragRules::moveRows(m_model, m_rows, QList<qsizetype>(rows.begin(), rows.end()), target))
        return;
    m_tableViewView->tableView()->clearSelection();
    reloadData();
}

void ProjectsViewController::didSelect(QWidget* view, int) {
    if (auto* cell = dynamic_cast<ProjectsCell*>(view); cell && !cell->isHighlighted())
        cell->setHighlighted(true);
}

void ProjectsViewController::didDeselect(QWidget* view, int) {
    if (auto* cell = dynamic_cast<ProjectsCell*>(view))
        cell->setHighlighted(false);
}

void ProjectsViewController::selectionDidChange(const QList<int>&) {
    updateSumButton();
}

QAction* ProjectsViewController::leadingAction(int row) {
    return m_rowActionMaker ? m_rowActionMaker(row, Qt::LeftEdge) : nullptr;
}

QAction* ProjectsViewController::trailingAction(int row) {
    return m_rowActionMaker ? m_rowActionMaker(row, Qt::RightEdge) : nullptr;
}
