#include "app/Classes/statistics/StatisticsViewController.h"

#include "app/Classes/charts/ChartBaseView.h"
#include "app/Classes/charts/LegendChart.h"
#include "app/Classes/charts/LegendChartGeometry.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/RecordsFilterButtons.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/controls/UndoMenuItems.h"
#include "app/Classes/forms/RecordsFilterForm.h"
#include "app/Classes/forms/TimedTaskRecordForm.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/statistics/ChartConfigurator.h"
#include "app/Classes/statistics/StatisticsChartItem.h"
#include "app/Classes/statistics/StatisticsFlowView.h"
#include "app/Classes/statistics/StatisticsGenerator.h"
#include "app/Classes/statistics/StatisticsLayoutForm.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/Date.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/Localization.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

// The legend's height for its rows, each title after the first with a gap above it.
double legendHeight(const QList<BasicChartElement>& rows) {
    int titles = 0;
    for (const BasicChartElement& row : rows)
        titles += row.isTitle ? 1 : 0;
    const int titlesWithGap = !rows.isEmpty() && rows.first().isTitle ? titles - 1 : titles;
    return LegendChartGeometry::height(LegendChart::rowHeight(), int(rows.size()), titlesWithGap);
}

// The main menu's commands that make no sense over charts.
bool hiddenOnStatistics(MainMenuItem item) {
    switch (item) {
    case MainMenuItem::newCategory:
    case MainMenuItem::newProject:
    case MainMenuItem::newTask:
    case MainMenuItem::newSubtask:
    case MainMenuItem::newRecord:
    case MainMenuItem::notes:
    case MainMenuItem::archive:
    case MainMenuItem::complete:
    case MainMenuItem::addRecord:
    case MainMenuItem::showTimes:
    case MainMenuItem::showDashboard:
        return true;
    default:
        return false;
    }
}

} // namespace

StatisticsViewController::StatisticsViewController(DataModel& model, Environment environment)
    : m_model(model), m_environment(environment), m_rangeButton(new RoundedButton),
      m_layoutButton(new RoundedButton), m_filterButton(new RoundedButton) {
    m_recordsFilter = &m_environment.recordsFilter;
    m_statistics = std::make_unique<Statistics>(model, m_environment.membersModel, *m_recordsFilter);
}

StatisticsViewController::~StatisticsViewController() {
    Theme::shared().removeObserver(this);
    m_model.removeObserver(this);
    m_recordsFilter->removeObserver(this);
    // The cards go with the view; the charts are the configurator's and must not go with them.
    for (StatisticsChartItem* item : std::as_const(m_items))
        releaseChart(item);
    if (optionsBarButtons().isEmpty()) {
        delete m_rangeButton.data();
        delete m_layoutButton.data();
        delete m_filterButton.data();
    }
}

ControllerView* StatisticsViewController::makeView() {
    auto* view = new ScreenView(*this);
    view->setBackgroundColorName(QStringLiteral("backgroundColor_macOS"));
    view->setFocusPolicy(Qt::StrongFocus);
    return view;
}

void StatisticsViewController::viewDidLoad() {
    ScreenViewController::viewDidLoad();
    using ModelEvent = DataModel::Event;
    for (ModelEvent event :
         {ModelEvent::preferencesChanged, ModelEvent::projectsTasksChanged, ModelEvent::taskRecordChanged})
        m_model.addObserver(this, &StatisticsViewController::refreshAfterChange, event, reloadDelay);
    Theme::shared().addObserver(this, &StatisticsViewController::refreshAfterChange, Theme::Event::changed);
    // The period's title follows each key at once; the charts follow once a burst of keys is over.
    m_recordsFilter->addObserver(this, &StatisticsViewController::updateOptionsBar,
                                 RecordsFilterModel::Event::changed);
    m_recordsFilter->addObserver(this, &StatisticsViewController::refreshAfterChange,
                                 RecordsFilterModel::Event::changed, reloadDelay);
    m_chartConfigurator = std::make_unique<ChartConfigurator>(*m_statistics, m_model, itemSpacing);
    m_chartConfigurator->setLegendHeight(legendHeight);
    QPointer<StatisticsViewController> screen(this);
    // A finished chart may change its card's height (the legend's rows).
    m_chartConfigurator->setChartFilled([screen](const StatisticsChartFill& fill) {
        if (screen && screen->m_collectionView && fill.type == ChartType::legend)
            screen->m_collectionView->invalidateLayout();
    });
    setupOptionsBar();
    setupCollectionView();
}

void StatisticsViewController::viewWillAppear() {
    ScreenViewController::viewWillAppear();
    refreshAfterChange();
}

void StatisticsViewController::viewDidAppear() {
    ScreenViewController::viewDidAppear();
    if (QWidget* root = ScreenView::widget(*this); root && root->window())
        root->setFocus();
}

void StatisticsViewController::setupOptionsBar() {
    RecordsFilterButtons::fillPeriodMenu(*m_rangeButton);
    QPointer<StatisticsViewController> screen(this);
    m_rangeButton->clickedHandler = [screen](RoundedButton* button, ClickType type, int tag) {
        if (screen)
            screen->rangeButtonClicked(button, type, tag);
    };
    m_layoutButton->setTitle(localized(QStringLiteral("Layout")));
    m_layoutButton->clickedHandler = [screen](RoundedButton*, ClickType, int) {
        if (screen)
            screen->showLayoutForm();
    };
    m_filterButton->clickedHandler = [screen](RoundedButton* button, ClickType type, int) {
        if (screen)
            screen->filterButtonClicked(button, type);
    };
    setOptionsBarButtons({OptionsBarButton{m_rangeButton.data(), true},
                          OptionsBarButton{makeTimeRevenueButton(m_model), false},
                          OptionsBarButton{m_layoutButton.data(), false},
                          OptionsBarButton{m_filterButton.data(), false}});
    updateOptionsBar();
}

void StatisticsViewController::setupCollectionView() {
    QWidget* root = ScreenView::widget(*this);
    m_scrollView = new QScrollArea(root);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(true);
    QPalette palette = m_scrollView->palette();
    palette.setColor(QPalette::Window, NamedColors::named(QStringLiteral("backgroundColor_macOS")));
    m_scrollView->setPalette(palette);
    m_scrollView->viewport()->setAutoFillBackground(false);

    m_collectionView = new StatisticsFlowView(itemSpacing);
    QPointer<StatisticsViewController> screen(this);
    m_collectionView->setSizeForItem([screen](qsizetype index, double width) {
        if (!screen || !screen->m_chartConfigurator ||
            index >= screen->m_chartConfigurator->renderedChartTypes().size())
            return QSizeF();
        return screen->m_chartConfigurator->sizeForItem(index, width);
    });
    m_scrollView->setWidget(m_collectionView);
    m_scrollView->setGeometry(root->rect());
    root->installEventFilter(this);
}

bool StatisticsViewController::eventFilter(QObject* watched, QEvent* event) {
    QWidget* root = dynamic_cast<QWidget*>(loadedView());
    if (watched == root && root) {
        if (event->type() == QEvent::Resize && m_scrollView)
            m_scrollView->setGeometry(root->rect());
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Left || key == Qt::Key_Right) {
                key == Qt::Key_Left ? m_recordsFilter->previousPeriod() : m_recordsFilter->nextPeriod();
                return true;
            }
        }
    }
    return ScreenViewController::eventFilter(watched, event);
}

void StatisticsViewController::refreshAfterChange() {
    if (!subtitleDelegate())
        return;
    QPointer<StatisticsViewController> screen(this);
    // The figures are read from the store: a record changed a moment ago, whose own save is
    // still to come, must be there.
    m_model.coreDataCoordinator().saveViewContext([screen] {
        if (!screen)
            return;
        screen->m_environment.membersModel.refresh(false, [screen](const QList<TeamMember>&) {
            if (screen)
                screen->reloadStatistics();
        });
    });
}

void StatisticsViewController::reloadStatistics() {
    updateOptionsBar();
    m_chartConfigurator->reloadCharts();
    reloadItems();
    QPointer<StatisticsViewController> screen(this);
    m_statistics->subtitle().start([screen](double workingDays, bool current) {
        if (screen && current)
            screen->updateSubtitle(workingDays);
    });
}

void StatisticsViewController::updateOptionsBar() {
    RecordsFilterButtons::updateButtons(m_rangeButton, m_filterButton, *m_recordsFilter);
}

void StatisticsViewController::reloadItems() {
    // Making a chart and showing it for the first time takes a while: made all at once, the
    // charts of a first reload kept the main thread from its events too long.
    QList<ChartBaseView*> charts;
    for (ChartType type : m_chartConfigurator->renderedChartTypes())
        charts.append(m_chartConfigurator->madeChartView(type));
    // A card that keeps its chart keeps it linked: moving a chart out of its card and back
    // rebuilds its labels and its window for nothing.
    auto keeps = [&](qsizetype index) {
        return index < charts.size() && charts[index] && m_items[index]->chart() == charts[index] &&
               charts[index]->container() == m_items[index];
    };
    // Unlink first: a chart may move from one card to another.
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        if (!keeps(index))
            releaseChart(m_items[index]);
    }
    while (m_items.size() > charts.size())
        delete m_items.takeLast();
    while (m_items.size() < charts.size()) {
        auto* item = new StatisticsChartItem(m_collectionView);
        item->show();
        m_items.append(item);
    }
    bool waiting = false;
    for (qsizetype index = 0; index < charts.size(); ++index) {
        if (keeps(index))
            continue;
        if (!charts[index] && m_items[index]->chart()) {
            // The card waits for its new chart without the texts of the one it showed.
            m_items[index]->setLabelTexts({}, {});
        }
        m_items[index]->setChart(charts[index]);
        installChart(m_items[index]);
        waiting = waiting || !charts[index];
    }
    m_collectionView->setItems(QList<QWidget*>(m_items.begin(), m_items.end()));
    if (waiting)
        scheduleNewChart();
}

void StatisticsViewController::scheduleNewChart() {
    if (m_newChartScheduled)
        return;
    m_newChartScheduled = true;
    QPointer<StatisticsViewController> screen(this);
    // On a timer: a queued call would run in one go with the layouts and paints that the
    // reload or the chart before asked for.
    MainQueue::asyncAfter(1, [screen] {
        if (!screen)
            return;
        screen->m_newChartScheduled = false;
        screen->installNewChart();
    });
}

void StatisticsViewController::installNewChart() {
    const QList<ChartType>& types = m_chartConfigurator->renderedChartTypes();
    bool installed = false;
    for (qsizetype index = 0; index < m_items.size() && index < types.size(); ++index) {
        if (m_items[index]->chart())
            continue;
        if (installed) {
            scheduleNewChart();
            return;
        }
        m_items[index]->setChart(m_chartConfigurator->chartView(types[index]));
        installChart(m_items[index]);
        installed = true;
    }
}

void StatisticsViewController::installChart(StatisticsChartItem* item) {
    ChartBaseView* chart = item->chart();
    if (!chart)
        return;
    QPointer<StatisticsViewController> screen(this);
    QPointer<StatisticsChartItem> card(item);
    chart->setRightClickHandler([screen, card](const QDateTime& date, const QPointF& position) {
        if (screen && card)
            screen->showAddRecordMenu(date, position, card);
    });
}

void StatisticsViewController::releaseChart(StatisticsChartItem* item) {
    ChartBaseView* chart = item->chart();
    if (!chart || chart->container() != item)
        return;
    chart->setContainer(nullptr);
    chart->setRightClickHandler({});
}

void StatisticsViewController::updateSubtitle(double workingDays) {
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    const QString number = formatter ? formatter->number->string(workingDays).value_or(QString()) : QString();
    setSubtitle(localizedCount(QStringLiteral("MainNavStatisticsSubtitle"), workingDays).arg(number));
}

void StatisticsViewController::rangeButtonClicked(RoundedButton* button, ClickType clickType, int tag) {
    if (std::shared_ptr<Form> form = RecordsFilterButtons::periodButtonClicked(
            *button, clickType, tag, *m_recordsFilter, m_model.localPreferences()))
        showFormPopover(std::move(form), button, m_model);
}

void StatisticsViewController::filterButtonClicked(RoundedButton*, ClickType clickType) {
    if (clickType == ClickType::right) {
        m_recordsFilter->reset();
        closeActivePopover();
        return;
    }
    showFilterForm();
}

void StatisticsViewController::showFilterForm() {
    showFormPopover(std::make_shared<RecordsFilterForm>(*m_recordsFilter, &m_environment.membersModel,
                                                        FormViewFactory::shared()),
                    m_filterButton, m_model);
}

void StatisticsViewController::showLayoutForm() {
    showFormPopover(std::make_shared<StatisticsLayoutForm>(m_model, FormViewFactory::shared()),
                    m_layoutButton, m_model);
}

void StatisticsViewController::showAddRecordMenu(const QDateTime& date, const QPointF& position,
                                                 StatisticsChartItem* item) {
    ChartBaseView* chart = item ? item->chart() : nullptr;
    if (!chart)
        return;
    auto* menu = new QMenu(chart);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* add = menu->addAction(localized(QStringLiteral("RecordsAddRecord")));
    add->setData(date);
    QPointer<StatisticsViewController> screen(this);
    QObject::connect(add, &QAction::triggered, menu, [screen, add] {
        if (screen && add->data().canConvert<QDateTime>())
            screen->addRecord(add->data().toDateTime());
    });
    menu->popup(chart->mapToGlobal(position.toPoint()));
}

void StatisticsViewController::addRecord(const QDateTime& date) {
    const RecordFormServices services{m_model, m_environment.timeTracker, &m_environment.membersModel,
                                      m_environment.analytics};
    auto form = std::make_shared<TimedTaskRecordForm>(
        services, FormViewFactory::shared(), QList<TimedTaskRecord*>(), nullptr,
        Date::startOfStandardWorkingDay(date), addedRecordDuration);
    showFormPopover(std::move(form), ScreenView::widget(*this), m_model);
}

void StatisticsViewController::updateMainMenuItem(QAction* item) {
    const MainMenuItem command = mainMenuItemFromTag(menuItemTag(item));
    if (hiddenOnStatistics(command))
        item->setVisible(false);
    if (UndoMenuItems::holds(command))
        item->setText(UndoMenuItems::of(m_model).title(command));
}

bool StatisticsViewController::validateMainMenuItem(QAction* item) {
    const MainMenuItem command = mainMenuItemFromTag(menuItemTag(item));
    return !UndoMenuItems::holds(command) || UndoMenuItems::of(m_model).isEnabled(command);
}

void StatisticsViewController::performMainMenuItem(MainMenuItem item) {
    if (item != MainMenuItem::find) {
        UndoMenuItems::perform(m_model, item);
        return;
    }
    showFilterForm();
    focusPopoverForm();
}
