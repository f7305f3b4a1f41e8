#include "app/Classes/records/RecordsViewController.h"

#include "app/Classes/controls/ColoredView.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/SidebarViewController.h"
#include "app/Classes/controls/SumButton.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/forms/NonWorkingRecordForm.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/records/RecordsChartModel.h"
#include "app/Classes/records/RecordsCommands.h"
#include "app/Classes/records/RecordsListItem.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QEvent>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace {

// The delay before the form of a pending link shows, so that the screen is in place.
constexpr int kPendingFormDelayMs = 200;
constexpr int kChartAnimationMs = 250;
const QString kRecordLinkMarker = QStringLiteral("time_entry");

} // namespace

// What the chart model reads of the list: its rows and which of them are in sight.
class RecordsViewController::ChartList : public RecordsChartList {
public:
    explicit ChartList(RecordsViewController& screen) : m_screen(screen) {}

    QList<RecordsListRow> dataList() const override { return m_screen.m_rows; }
    QList<int> visibleRows() const override {
        return m_screen.m_tableViewView->isVisible() ? m_screen.m_tableViewView->visibleRows() : QList<int>();
    }
    std::optional<double> firstRowFraction() const override {
        const QList<int> rows = visibleRows();
        if (rows.isEmpty())
            return std::nullopt;
        const QRect cell = cellRect(rows.first());
        if (cell.isEmpty())
            return std::nullopt;
        return std::clamp(double(cell.bottom() - viewportTop()) / cell.height(), 0.0, 1.0);
    }
    std::optional<double> lastRowFraction() const override {
        const QList<int> rows = visibleRows();
        if (rows.isEmpty())
            return std::nullopt;
        const QRect cell = cellRect(rows.last());
        if (cell.isEmpty())
            return std::nullopt;
        return std::clamp(double(viewportBottom() - cell.top()) / cell.height(), 0.0, 1.0);
    }
    double width() const override { return m_screen.m_tableViewView->width(); }

private:
    QRect cellRect(int row) const {
        QWidget* cell = m_screen.m_tableViewView->viewAtRow(row);
        return cell ? QRect(cell->mapTo(m_screen.m_tableViewView, QPoint(0, 0)), cell->size()) : QRect();
    }
    // The strip covers the top of the list while it shows.
    int viewportTop() const { return m_screen.m_recordsChartView->isHidden() ? 0 : int(recordCartHeight); }
    int viewportBottom() const { return m_screen.m_tableViewView->height(); }

    RecordsViewController& m_screen;
};

RecordsViewController::RecordsViewController(DataModel& model, Environment environment)
    : m_model(model), m_environment(std::move(environment)), m_recordsChartView(new RecordsChart),
      m_recordsChartBackground(new ColoredView), m_tableViewView(new CustomTableViewView),
      m_chartList(std::make_unique<ChartList>(*this)),
      m_recordsChartModel(std::make_unique<RecordsChartModel>(m_environment.recordsFilter, *m_chartList,
                                                              *m_recordsChartView)),
      m_rangeButton(new RoundedButton), m_filterButton(new RoundedButton), m_layoutButton(new RoundedButton),
      m_sumButton(new RoundedButton) {
    QPointer<RecordsViewController> screen(this);
    m_recordsChartView->addObserver(
        this,
        [screen](EventProtocol*, const QVariant& data) {
            if (screen && data.canConvert<RecordsListRow>())
                screen->recordsChartDataClicked(data.value<RecordsListRow>());
        },
        RecordsChart::Event::dataClicked);
    setupRecordActions();
}

RecordsViewController::~RecordsViewController() {
    // The table outlives this part of the screen while the view goes: it must not ask for rows.
    if (m_tableViewView)
        m_tableViewView->setDelegate(nullptr);
    m_delayedSumUpdateAction.cancel();
    Theme::shared().removeObserver(this);
    m_model.removeObserver(this);
    m_environment.timeTracker.removeObserver(this);
    m_environment.recordsFilter.removeObserver(this);
    // Made before the view; owned by it once it exists.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_tableViewView.data()), static_cast<QWidget*>(m_recordsChartView.data()),
          m_recordsChartBackground.data(), static_cast<QWidget*>(m_sumButton.data())})
        if (widget && !widget->parent())
            delete widget;
    if (optionsBarButtons().isEmpty()) {
        delete m_rangeButton.data();
        delete m_filterButton.data();
        delete m_layoutButton.data();
    }
}

ControllerView* RecordsViewController::makeView() {
    auto* view = new ScreenView(*this);
    view->setBackgroundColorName(QStringLiteral("backgroundColor_macOS"));
    return view;
}

void RecordsViewController::viewDidLoad() {
    ScreenViewController::viewDidLoad();
    using ModelEvent = DataModel::Event;
    for (ModelEvent event :
         {ModelEvent::preferencesChanged, ModelEvent::projectsTasksChanged, ModelEvent::taskRecordChanged})
        m_model.addObserver(this, &RecordsViewController::refresh, event, reloadDelay);
    Theme::shared().addObserver(this, &RecordsViewController::refresh, Theme::Event::changed);
    // The period's title follows each key at once; the list follows once a burst of keys is over.
    m_environment.recordsFilter.addObserver(this, &RecordsViewController::updateFilterButtons,
                                            RecordsFilterModel::Event::changed);
    m_environment.recordsFilter.addObserver(this, &RecordsViewController::refresh,
                                            RecordsFilterModel::Event::changed, reloadDelay);
    TimeTracker& tracker = m_environment.timeTracker;
    tracker.addObserver(this, &RecordsViewController::timerTicked, TimeTracker::Event::tick);
    tracker.addObserver(this, &RecordsViewController::timerStartedOrStopped, TimeTracker::Event::started);
    tracker.addObserver(this, &RecordsViewController::timerStartedOrStopped, TimeTracker::Event::stopped);
    // A record changed elsewhere (a sync, a form) may have started or stopped: no tick may
    // wait for the debounced rebuild.
    m_model.addObserver(this, &RecordsViewController::timerStartedOrStopped, ModelEvent::taskRecordChanged);
    setupOptionsBar();
    setupViews();
}

void RecordsViewController::viewWillAppear() {
    ScreenViewController::viewWillAppear();
    refresh();
}

void RecordsViewController::viewDidAppear() {
    ScreenViewController::viewDidAppear();
    openPendingURLRecord();
}

void RecordsViewController::setupViews() {
    QWidget* root = ScreenView::widget(*this);
    m_tableViewView->setParent(root);
    m_recordsChartBackground->setParent(root);
    m_recordsChartView->setParent(root);
    static_cast<ColoredView*>(m_recordsChartBackground.data())
        ->setBackgroundColorName(QStringLiteral("backgroundColor_macOS"));

    CustomTableView* table = m_tableViewView->tableView();
    table->setKeyDelegate(this);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableViewView->setDelegate(this);
    m_tableViewView->setEnableDrag(false);
    m_tableViewView->observeScrolling();

    SumButton::setUp(*m_sumButton, root);

    QPointer<RecordsViewController> screen(this);
    m_tableViewView->setUpdateDidCompleteHandler([screen] {
        if (screen)
            screen->tableUpdateDidComplete();
    });
    root->installEventFilter(this);
    layoutViews();
}

bool RecordsViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == dynamic_cast<QWidget*>(loadedView()))
        layoutViews();
    return ScreenViewController::eventFilter(watched, event);
}

int RecordsViewController::scrollerSpacing() const {
    return CustomTableViewView::verticalCellSpacing;
}

// The strip lies over the top of the list; while it shows, the list starts below it. The
// totals button floats centred 20 points above the bottom, at most 0.9 of the width.
void RecordsViewController::layoutViews() {
    QWidget* root = dynamic_cast<QWidget*>(loadedView());
    if (!root)
        return;
    const int spacing = scrollerSpacing();
    const int stripHeight = int(recordCartHeight) + 2 * spacing;
    m_recordsChartBackground->setGeometry(0, 0, root->width(), stripHeight);
    m_recordsChartView->setGeometry(0, spacing, root->width(), int(recordCartHeight));
    const int top = m_recordsChartView->isHidden() ? 0 : stripHeight;
    m_tableViewView->setGeometry(0, top, root->width(), std::max(0, root->height() - top));
    SumButton::place(*m_sumButton);
}

void RecordsViewController::refresh() {
    if (!subtitleDelegate())
        return;
    if (m_tableViewView->dataList().isEmpty()) {
        m_rows = {EmptyCellData(EmptyCellData::CellType::loading)};
        m_tableViewView->setDataList({QVariant::fromValue(RecordsListItem{m_rows.first()})});
    }
    updateOptionsBar();
    QPointer<RecordsViewController> screen(this);
    if (TeamMembersModel* members = m_environment.members)
        members->refresh(false, [screen](const QList<TeamMember>&) {
            if (screen)
                screen->reloadRecords();
        });
    else
        reloadRecords();
}

void RecordsViewController::reloadRecords() {
    m_rows = m_model.recordsListEntries(m_environment.recordsFilter.filter());
    m_runningRecordsStale = true;
    QList<QVariant> list;
    list.reserve(m_rows.size());
    for (const RecordsListRow& row : std::as_const(m_rows))
        list.append(QVariant::fromValue(RecordsListItem{row}));
    m_tableViewView->setDataList(list);
}

void RecordsViewController::armSumUpdate() {
    QPointer<RecordsViewController> screen(this);
    m_delayedSumUpdateAction.run([screen] {
        if (screen)
            screen->updateTotals();
    });
}

void RecordsViewController::tableUpdateDidComplete() {
    armSumUpdate();
    QPointer<RecordsViewController> screen(this);
    QTimer::singleShot(chartUpdateDelayMs, this, [screen] {
        if (screen)
            screen->updateRecordsChart();
    });
}

void RecordsViewController::updateRecordsChart() {
    if (m_recordsChartView->isHidden() || !m_recordsChartView->parentWidget())
        return;
    m_recordsChartModel->updateVisibleDateRange();
    m_recordsChartModel->updateChartElements();
}

void RecordsViewController::updateRecordsChartVisibility() {
    const LocalPreferences& preferences = m_model.localPreferences();
    const bool show = preferences.recordsShowsGapCharts() && !m_tableViewView->dataList().isEmpty();
    if (m_isFirstRun) {
        m_isFirstRun = false;
        setRecordsChartVisible(show);
        return;
    }
    if (m_recordsChartView->isHidden() != show)
        return;
    // Qt widgets have no implicit animation: the list takes its new place after the strip's
    // fade time, so the strip's appearance and the list's move do not jump together.
    QPointer<RecordsViewController> screen(this);
    QTimer::singleShot(kChartAnimationMs, this, [screen, show] {
        if (screen)
            screen->setRecordsChartVisible(show);
    });
}

void RecordsViewController::setRecordsChartVisible(bool visible) {
    m_recordsChartView->setVisible(visible);
    m_recordsChartBackground->setVisible(visible);
    layoutViews();
}

void RecordsViewController::timerStartedOrStopped() {
    m_runningRecordsStale = true;
}

void RecordsViewController::timerTicked() {
    if (std::exchange(m_runningRecordsStale, false))
        m_runningRecords = m_model.runningRecords(TaskType::all);
    if (m_runningRecords.isEmpty() || m_tableViewView->isAnimating())
        return;
    QSet<const ATaskRecord*> records;
    QSet<const RecordGroup*> groups;
    for (ATaskRecord* record : std::as_const(m_runningRecords)) {
        records.insert(record);
        if (const std::shared_ptr<RecordGroup> group = record->recordGroup())
            groups.insert(group.get());
    }
    // Only rows in sight have views to redraw; a running record's group is found among them too.
    for (int row : m_tableViewView->visibleRows()) {
        if (row < 0 || row >= m_rows.size())
            continue;
        const RecordsListRow& entry = m_rows[row];
        if (ATaskRecord* const* record = std::get_if<ATaskRecord*>(&entry);
            record && records.contains(*record))
            m_tableViewView->reloadRow(row);
        else if (const auto* group = std::get_if<std::shared_ptr<RecordGroup>>(&entry);
                 group && groups.contains(group->get()))
            m_tableViewView->reloadRow(row);
    }
    // The running records' bars grow up to now.
    updateRecordsChart();
}

int RecordsViewController::rowOf(const RecordsListRow& row) const {
    const RecordsListItem item{row};
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (RecordsListItem{m_rows[i]} == item)
            return int(i);
    return -1;
}

void RecordsViewController::recordsChartDataClicked(const RecordsListRow& row) {
    const int index = rowOf(row);
    if (index < 0)
        return;
    m_tableViewView->selectRow(index, false);
    performRecordAction(std::holds_alternative<EmptyCellData>(m_rows[index]) ? addAction : editAction, index);
}

void RecordsViewController::menuItemClicked(int tag) {
    if (tag < 0 || tag >= menuItemCount)
        return;
    performRecordAction(tag, menuRow());
}

void RecordsViewController::performRecordAction(int action, int row) {
    if (m_recordActionPerformer)
        m_recordActionPerformer(action, row);
}

QList<int> RecordsViewController::selectedRows() const {
    QList<int> rows = m_tableViewView->selectedRows();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int RecordsViewController::menuRow() const {
    return listRow(m_tableViewView->tableView()->menuRow());
}

int RecordsViewController::listRow(int tableRow) const {
    return tableRow < 0 ? -1 : m_tableViewView->dataRowOf(tableRow);
}

QList<ATaskRecord*> RecordsViewController::records(const QList<int>& rows) const {
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    QList<ATaskRecord*> found;
    for (int row : std::as_const(sorted))
        if (row >= 0 && row < m_rows.size())
            if (ATaskRecord* const* record = std::get_if<ATaskRecord*>(&m_rows[row]); record && *record)
                found.append(*record);
    return found;
}

QList<NonWorkingRecord*> RecordsViewController::nonWorkingRecords(const QList<int>& rows) const {
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    QList<NonWorkingRecord*> found;
    for (int row : std::as_const(sorted))
        if (row >= 0 && row < m_rows.size())
            if (const auto* day = std::get_if<NonWorkingDayCellData>(&m_rows[row]); day && day->record)
                found.append(day->record);
    return found;
}

ATaskRecord* RecordsViewController::recordAt(int row) const {
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    if (ATaskRecord* const* record = std::get_if<ATaskRecord*>(&m_rows[row]))
        return *record;
    if (const auto* day = std::get_if<NonWorkingDayCellData>(&m_rows[row]))
        return day->record;
    return nullptr;
}

RecordFormServices RecordsViewController::recordFormServices() const {
    return RecordFormServices{m_model, &m_environment.timeTracker, m_environment.members,
                              m_environment.analytics};
}

void RecordsViewController::showForm(std::shared_ptr<Form> form, QWidget* anchor) {
    SidebarViewController* sidebar = sidebarViewController();
    if (!form || !sidebar)
        return;
    sidebar->showRightViewController(std::make_shared<FormViewController>(std::move(form), m_model), true,
                                     true, anchor ? anchor : ScreenView::widget(*this));
}

void RecordsViewController::openPendingURLRecord() {
    if (m_tableViewView->window())
        m_tableViewView->tableView()->setFocus();
    if (!m_environment.lastURL)
        return;
    const std::optional<QUrl> url = m_environment.lastURL();
    if (!url || !url->toString().contains(kRecordLinkMarker))
        return;
    if (m_environment.clearLastURL)
        m_environment.clearLastURL();
    const QString identifier = url->fileName();
    ObjectContext& context = *m_model.coreDataCoordinator().viewContext();
    std::shared_ptr<Form> form;
    const auto factory = FormViewFactory::shared();
    if (auto* record =
            dynamic_cast<TimedTaskRecord*>(fetch(context, TimedTaskRecord::entityName(), identifier)))
        form = std::make_shared<TimedTaskRecordForm>(recordFormServices(), factory,
                                                     QList<TimedTaskRecord*>{record});
    else if (auto* absence =
                 dynamic_cast<NonWorkingRecord*>(fetch(context, NonWorkingRecord::entityName(), identifier)))
        form = std::make_shared<NonWorkingRecordForm>(recordFormServices(), factory, absence);
    if (!form)
        return;
    QPointer<RecordsViewController> screen(this);
    QTimer::singleShot(kPendingFormDelayMs, this, [screen, form] {
        if (screen && screen->sidebarViewController())
            screen->showForm(form);
    });
}

void RecordsViewController::enterPressed(CustomTableView*, int) {}

void RecordsViewController::spacePressed(CustomTableView*, int) {}

void RecordsViewController::leftPressed(CustomTableView*, int) {
    m_environment.recordsFilter.previousPeriod();
}

void RecordsViewController::rightPressed(CustomTableView*, int) {
    m_environment.recordsFilter.nextPeriod();
}

void RecordsViewController::doubleClicked(CustomTableView*, int row) {
    performRecordAction(editAction, listRow(row));
}
