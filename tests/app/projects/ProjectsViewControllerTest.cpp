#include "ProjectsViewFixture.h"

#include "app/Classes/controls/CellLabel.h"
#include "app/Classes/controls/EmptyListEntryCell.h"
#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/controls/Theme.h"
#include "app/Classes/forms/TimedSubTaskForm.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/projects/forms/CategoryForm.h"
#include "app/Classes/projects/forms/ProjectForm.h"
#include "app/Classes/projects/ProjectsFilterModel.h"

#include "Plinth/Localization.h"
#include "PlinthWidgets/AppearanceMode.h"
#include "PlinthWidgets/CustomTableView.h"
#include "PlinthWidgets/RoundedButton.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormElementTextInput.h"

#include <QtWidgets/QToolButton>

class ProjectsViewControllerTest : public ProjectsViewFixture {
protected:
    void SetUp() override {
        ProjectsViewFixture::SetUp();
        clients = category(QStringLiteral("Clients"));
        web = project(QStringLiteral("Web"), clients);
        design = task(QStringLiteral("Design"), web);
        sketch = subtask(QStringLiteral("Sketch"), design);
        copy = task(QStringLiteral("Copy"), web);
        home = project(QStringLiteral("Home"));
        garden = task(QStringLiteral("Garden"), home);
    }
    // Waits for the debounced reload that follows a data or filter event.
    bool reloadsTo(const QStringList& names) {
        return TestSupport::waitUntil([&] { return listed() == names; }, 2000);
    }

    ProjectCategory* clients = nullptr;
    Project* web = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedTask* copy = nullptr;
    Project* home = nullptr;
    TimedTask* garden = nullptr;
};

TEST_F(ProjectsViewControllerTest, ShowingTheScreenListsTheOutlineWithItsCells) {
    show();
    EXPECT_EQ(listed(), (QStringList{"Home", "Garden", "Clients", "Web", "Design", "Sketch", "Copy"}));
    EXPECT_EQ(screen->tableViewView()->dataList().size(), screen->outlineRows().size());
    EXPECT_NE(dynamic_cast<ProjectsCategoryCell*>(screen->tableViewView()->viewAtRow(rowOf(clients))),
              nullptr);
    ProjectsCell* task = cellAt(rowOf(sketch));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(dynamic_cast<ProjectsCategoryCell*>(task), nullptr);
    EXPECT_EQ(task->titleLabel()->text(), QStringLiteral("Sketch"));
    EXPECT_EQ(task->intendationLevel(), 1);
    EXPECT_EQ(subtitles.subtitles.value(subtitles.subtitles.size() - 1),
              QStringLiteral("2 Projects, 4 Tasks"));
    EXPECT_EQ(screen->height(rowOf(web)), ProjectsViewController::rowHeight);
}

TEST_F(ProjectsViewControllerTest, SubtitleCountsCollapsedCategoriesAndHiddenCompletedTasks) {
    Project* app = project(QStringLiteral("App"), clients);
    task(QStringLiteral("Login"), app);
    copy->setCompleted(true);
    web->setValue(QStringLiteral("hideCompleted"), true);
    clients->setOpen(false);
    garden->setCompleted(true);
    home->setValue(QStringLiteral("hideCompleted"), true);
    show();
    EXPECT_EQ(listed(), (QStringList{"Home", "+", "Clients"}));
    // Home with Garden; Web with Design, Sketch and Copy; App with Login.
    EXPECT_EQ(screen->subtitle(), QStringLiteral("3 Projects, 5 Tasks"));
}

TEST_F(ProjectsViewControllerTest, FilterButtonShowsTheActiveFilters) {
    show();
    RoundedButton* button = screen->filterButton();
    const QString title = localized(QStringLiteral("FilterAndSearch"));
    EXPECT_EQ(button->title(), title);
    EXPECT_FALSE(button->isOn());

    screen->projectsFilter().setProjectState(ProjectState::archive);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return button->title() == title + QStringLiteral(" (1)"); }, 2000));
    EXPECT_TRUE(button->isOn());

    screen->projectsFilter().setProjectState(ProjectState::active);
    screen->projectsFilter().setSearchTerm(QStringLiteral("Seventeen letters"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return button->title() == title + QStringLiteral(" (Seventeen lette\u2026)"); }, 2000));
    screen->projectsFilter().setSearchTerm(QStringLiteral("Fifteen letters"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return button->title() == title + QStringLiteral(" (Fifteen letters)"); }, 2000));

    // The reset through the button's cross clears every choice.
    screen->filterButtonClicked(button, ClickType::right);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return button->title() == title; }, 2000));
    EXPECT_FALSE(button->isOn());
}

TEST_F(ProjectsViewControllerTest, SearchAndFilterChangesRebuildTheOutlineOnce) {
    show();
    int reloads = 0;
    screen->tableViewView()->setUpdateDidCompleteHandler([&] { ++reloads; });
    screen->projectsFilter().setSearchTerm(QStringLiteral("Gard"));
    screen->projectsFilter().setSearchTerm(QStringLiteral("Garden"));
    ASSERT_TRUE(reloadsTo({"Home", "Garden"}));
    // The table's update ends once its rows have moved.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloads >= 1; }, 2000));
    TestSupport::spinFor(400);
    // A burst of changes within the debounce gives one rebuild.
    EXPECT_EQ(reloads, 1);
    screen->projectsFilter().reset();
    ASSERT_TRUE(reloadsTo({"Home", "Garden", "Clients", "Web", "Design", "Sketch", "Copy"}));
}

TEST_F(ProjectsViewControllerTest, RowButtonStartsAndStopsATimerAsOneUndoStep) {
    show();
    screen->rowButtonClicked(rowOf(copy), Qt::NoModifier);
    copy->updatedCache();
    ASSERT_NE(copy->cache().activeRecord, nullptr);
    EXPECT_EQ(model->undoMenuItemTitle(),
              localized(QStringLiteral("UndoMenuItemNamed"))
                  .arg(localized(QStringLiteral("ProjectContextInteractionStartTimer"))));
    // The started timer redraws the row at once: its button is on.
    ProjectsCell* cell = cellAt(rowOf(copy));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->leftActionButton()->isChecked());

    Clock::advanceForTesting(600);
    screen->rowButtonClicked(rowOf(copy), Qt::NoModifier);
    copy->updatedCache();
    EXPECT_EQ(copy->cache().activeRecord, nullptr);
    EXPECT_EQ(model->undoMenuItemTitle(),
              localized(QStringLiteral("UndoMenuItemNamed"))
                  .arg(localized(QStringLiteral("ProjectContextInteractionStopTimer"))));
    model->undo();
    copy->updatedCache();
    EXPECT_NE(copy->cache().activeRecord, nullptr);
}

TEST_F(ProjectsViewControllerTest, RowButtonOfAMileageTaskStartsNothing) {
    auto* trip = task<MileageTask>(QStringLiteral("Trip"), home);
    show();
    const std::optional<QString> before = model->undoMenuItemTitle();
    screen->rowButtonClicked(rowOf(trip), Qt::NoModifier);
    trip->updatedCache();
    EXPECT_EQ(trip->cache().activeRecord, nullptr);
    // Not even the tracker's refusal, nor an undo step.
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_EQ(model->undoMenuItemTitle(), before);
    EXPECT_FALSE(cellAt(rowOf(trip))->leftActionButton()->isEnabled());
}

TEST_F(ProjectsViewControllerTest, RowButtonsExpandAndCollapse) {
    show();
    // A timed task with sub-tasks only opens and closes.
    screen->rowButtonClicked(rowOf(design), Qt::NoModifier);
    EXPECT_EQ(listed(), (QStringList{"Home", "Garden", "Clients", "Web", "Design", "Copy"}));
    design->updatedCache();
    EXPECT_EQ(design->cache().activeRecord, nullptr);

    screen->rowButtonClicked(rowOf(web), Qt::NoModifier);
    EXPECT_EQ(listed(), (QStringList{"Home", "Garden", "Clients", "Web"}));

    // With Option (Alt) or Command (Ctrl) the siblings follow: every project that passes
    // the filter, categorized ones included.
    web->setOpen(true);
    screen->rowButtonClicked(rowOf(home), Qt::AltModifier);
    EXPECT_EQ(listed(), (QStringList{"Home", "Clients", "Web"}));
    EXPECT_FALSE(web->isOpen());

    ProjectCategory* internal = category(QStringLiteral("Internal"));
    internal->setOpen(false);
    clients->setOpen(false);
    screen->reloadData();
    screen->rowButtonClicked(rowOf(clients), Qt::ControlModifier);
    EXPECT_TRUE(clients->isOpen());
    EXPECT_TRUE(internal->isOpen());
}

TEST_F(ProjectsViewControllerTest, CompletedItemsRowListsOrHidesThem) {
    copy->setCompleted(true);
    TimedTask* review = task(QStringLiteral("Review"), web);
    review->setCompleted(true);
    web->setValue(QStringLiteral("hideCompleted"), QVariant());
    show();
    // Never stored: the completed tasks are listed, behind the row that groups them.
    EXPECT_EQ(listed(),
              (QStringList{"Home", "Garden", "Clients", "Web", "Design", "Sketch", "+", "Copy", "Review"}));
    const int expandRow = rowOf(copy) - 1;
    EXPECT_EQ(screen->height(expandRow), ProjectsViewController::expandRowHeight);
    EXPECT_FALSE(screen->canSelect(expandRow));
    auto* expand = dynamic_cast<ExpandCell*>(screen->tableViewView()->viewAtRow(expandRow));
    ASSERT_NE(expand, nullptr);
    EXPECT_TRUE(expand->titleLabel()->text().endsWith(QStringLiteral(" ²")));

    // The first click stores false and changes nothing visible; the second hides them.
    screen->toggleHideCompleted(expandRow);
    EXPECT_FALSE(web->boolValue(QStringLiteral("hideCompleted"), true));
    EXPECT_EQ(listed().size(), 9);
    screen->toggleHideCompleted(expandRow);
    EXPECT_EQ(listed(), (QStringList{"Home", "Garden", "Clients", "Web", "Design", "Sketch", "+"}));
    // A row that holds no completed-items row does nothing.
    screen->toggleHideCompleted(rowOf(web));
    screen->toggleHideCompleted(99);
    EXPECT_EQ(listed().size(), 7);
}

TEST_F(ProjectsViewControllerTest, TimerEventsRedrawOnlyTheRowsOfRunningTasks) {
    record(sketch, at(2024, 3, 20, 11), std::nullopt);
    show();
    // Paint every visible row's card green, as no configuration ever does.
    const QList<int> visible = screen->tableViewView()->visibleRows();
    ASSERT_GE(visible.size(), 7);
    for (int row : visible)
        if (ProjectsCell* cell = cellAt(row))
            cell->setCellColor(Qt::green);
    tracker->tick();
    QStringList redrawn;
    for (int row : visible)
        if (ProjectsCell* cell = cellAt(row); cell && cell->cellColor() != QColor(Qt::green))
            redrawn << std::get<AData*>(screen->outlineRows()[row])->name();
    // The sub-task, its parent task, its project and the project's category; not the others.
    EXPECT_EQ(redrawn, (QStringList{"Clients", "Web", "Design", "Sketch"}));
}

TEST_F(ProjectsViewControllerTest, DataChangesReloadAfterTheirBurst) {
    show();
    copy->setValue(QStringLiteral("name"), QStringLiteral("Texts"));
    model->performAction(DataModel::Event::projectsTasksChanged);
    ASSERT_TRUE(reloadsTo({"Home", "Garden", "Clients", "Web", "Design", "Sketch", "Texts"}));
}

TEST_F(ProjectsViewControllerTest, WithoutSubtitleDelegateNothingReloads) {
    show();
    const QList<OutlineRow> before = screen->outlineRows();
    screen->setSubtitleDelegate(nullptr);
    preferences().setShowRevenue(true);
    web->setOpen(false);
    screen->reloadData();
    EXPECT_EQ(screen->outlineRows(), before);
}

TEST_F(ProjectsViewControllerTest, SelectionHighlightsCellsAndSelectsOnlyStoredObjects) {
    copy->setCompleted(true);
    web->setValue(QStringLiteral("hideCompleted"), true);
    show();
    EXPECT_TRUE(screen->canSelect(rowOf(web)));
    screen->tableViewView()->selectRow(rowOf(web), false);
    screen->tableViewView()->selectRow(rowOf(garden), true);
    EXPECT_EQ(screen->selectedRows(), (QList<int>{rowOf(garden), rowOf(web)}));
    EXPECT_EQ(screen->selectedData({rowOf(web), rowOf(garden), rowOf(web) + 4, 99}),
              (QList<AData*>{garden, web}));
    EXPECT_TRUE(cellAt(rowOf(web))->isHighlighted());
    EXPECT_FALSE(cellAt(rowOf(design))->isHighlighted());
    // Two rows: the sum button shows.
    EXPECT_TRUE(screen->sumButton()->isVisible());
    screen->tableViewView()->selectRow(rowOf(design), false);
    EXPECT_FALSE(cellAt(rowOf(web))->isHighlighted());
    EXPECT_FALSE(screen->sumButton()->isVisible());
}

TEST_F(ProjectsViewControllerTest, CustomOrderAllowsDraggingAndADropSortsAgain) {
    show();
    EXPECT_FALSE(screen->tableViewView()->enableDrag());
    Preferences::fetch(*view)->setValue(QStringLiteral("sortOption"), 3);
    screen->reloadData();
    EXPECT_TRUE(screen->tableViewView()->enableDrag());

    // Archiving a project completes its tasks: none of them can be dragged.
    web->setCompleted(true);
    EXPECT_FALSE(screen->canDrag(rowOf(web)));
    EXPECT_FALSE(screen->canDrag(rowOf(copy)));
    web->setCompleted(false);
    copy->setCompleted(true);
    EXPECT_TRUE(screen->canDrag(rowOf(copy)));
    EXPECT_TRUE(screen->canDrag(rowOf(web)));
    copy->setCompleted(false);

    // A project dropped on a task is skipped; a task onto a task moves.
    screen->moveRows({rowOf(home)}, rowOf(design));
    EXPECT_EQ(listed(), (QStringList{"Home", "Garden", "Clients", "Web", "Design", "Sketch", "Copy"}));
    screen->tableViewView()->selectRow(rowOf(copy), false);
    screen->moveRows({rowOf(copy)}, rowOf(design));
    EXPECT_EQ(listed(), (QStringList{"Home", "Garden", "Clients", "Web", "Copy", "Design", "Sketch"}));
    EXPECT_TRUE(screen->selectedRows().isEmpty());
}

TEST_F(ProjectsViewControllerTest, PendingProjectsLinkOpensTheObjectsForm) {
    lastURL = QUrl(QStringLiteral("velt://projects/") + sketch->uniqueID());
    show();
    EXPECT_FALSE(lastURL.has_value());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sidebar->rightViewController() != nullptr; }, 2000));
    const auto* form = dynamic_cast<TimedSubTaskForm*>(sidebar->rightViewController()->currentForm().get());
    ASSERT_NE(form, nullptr) << "the sub-task's own form";
    EXPECT_EQ(form->nameElement().value(), QStringLiteral("Sketch"));

    // A link for another screen stays; one naming no object is consumed.
    lastURL = QUrl(QStringLiteral("velt://records/") + web->uniqueID());
    screen->openPendingURLObject();
    EXPECT_TRUE(lastURL.has_value());
    lastURL = QUrl(QStringLiteral("velt://projects/unknown"));
    screen->openPendingURLObject();
    EXPECT_FALSE(lastURL.has_value());

    EXPECT_NE(dynamic_cast<CategoryForm*>(screen->editForm(clients).get()), nullptr);
    EXPECT_NE(dynamic_cast<ProjectForm*>(screen->editForm(web).get()), nullptr);
    EXPECT_EQ(screen->editForm(nullptr), nullptr);
}

TEST_F(ProjectsViewControllerTest, CellButtonsReachTheirRows) {
    copy->setCompleted(true);
    web->setValue(QStringLiteral("hideCompleted"), QVariant());
    auto* logo = task<FixedRateTask>(QStringLiteral("Logo"), home);
    auto* print = subtask<FixedRateSubTask>(QStringLiteral("Print"), logo);
    show();
    ProjectsCell* cell = cellAt(rowOf(garden));
    ASSERT_NE(cell, nullptr);
    cell->leftActionButton()->click();
    garden->updatedCache();
    EXPECT_NE(garden->cache().activeRecord, nullptr);
    EXPECT_TRUE(cellAt(rowOf(garden))->leftActionButton()->isChecked());

    // The button shows the data only: a click that changes nothing leaves it as it was.
    ProjectsCell* fixed = cellAt(rowOf(print));
    ASSERT_NE(fixed, nullptr);
    fixed->leftActionButton()->click();
    EXPECT_FALSE(fixed->leftActionButton()->isChecked());

    auto* expand = dynamic_cast<ExpandCell*>(screen->tableViewView()->viewAtRow(rowOf(copy) - 1));
    ASSERT_NE(expand, nullptr);
    expand->leftActionButton()->click();
    EXPECT_FALSE(web->boolValue(QStringLiteral("hideCompleted"), true));
}

TEST_F(ProjectsViewFixture, PlaceholderRowsHandTheirClickToTheScreensHandler) {
    show();
    ASSERT_EQ(screen->outlineRows().size(), 2);
    std::optional<EmptyCellData::CellType> clicked;
    QWidget* source = nullptr;
    screen->setEmptyCellHandler([&](const EmptyCellData& placeholder, QWidget* sourceView) {
        clicked = placeholder.type();
        source = sourceView;
    });
    auto* cell = dynamic_cast<EmptyListEntryCell*>(screen->tableViewView()->viewAtRow(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(screen->canSelect(0));
    cell->clickAction();
    EXPECT_EQ(clicked, EmptyCellData::CellType::noProjects);
    EXPECT_EQ(source, cell);
}

TEST_F(ProjectsViewControllerTest, ChangingTheAppearanceRecoloursTheWholeScreen) {
    show();
    const int saved = int(Theme::shared().appearanceMode().preferredAppearance());
    QWidget* window = ScreenView::widget(*sidebar);
    for (const int appearance : {0, 1, 0}) {
        Theme::shared().apply(appearance);
        QCoreApplication::processEvents();
        const QImage image = window->grab().toImage();
        // Below the last row, where only the screen's own background shows.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 20),
                  NamedColors::named(QStringLiteral("backgroundColor_macOS")))
            << "appearance " << appearance;
    }
    Theme::shared().apply(saved);
}

// A project's ring shares the screen's sum of its category, summed again at every reload.
TEST_F(ProjectsViewControllerTest, AProjectsShareOfItsCategoryFollowsWorkOnItsSiblings) {
    TimedTask* app = task(QStringLiteral("App"), project(QStringLiteral("Apps"), clients));
    worked(design, 3600);
    worked(app, 3 * 3600);
    show();
    const auto share = [&] { return cellAt(rowOf(web))->rightToolTipString().value_or(QString()); };
    EXPECT_EQ(share(), QStringLiteral("25% of the category's time"));
    worked(app, 3600);
    model->performAction(DataModel::Event::taskRecordChanged);
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return share() == QStringLiteral("20% of the category's time"); }, 2000))
        << share().toStdString();
}

// A running timer grows its category as it grows its project: the shares drawn at a tick are
// of the totals at that tick, not of those summed at the last reload.
TEST_F(ProjectsViewControllerTest, SharesOfCategoriesFollowARunningTimer) {
    Project* apps = project(QStringLiteral("Apps"), clients);
    worked(task(QStringLiteral("App"), apps), 3 * 3600);
    ProjectCategory* personal = category(QStringLiteral("Private"));
    worked(task(QStringLiteral("Chores"), project(QStringLiteral("House"), personal)), 3 * 3600);
    record(design, Clock::now(), std::nullopt);
    show();
    const auto share = [&](const AData* object) {
        return cellAt(rowOf(object))->rightToolTipString().value_or(QString()).toStdString();
    };
    EXPECT_EQ(share(web), "0% of the category's time");
    EXPECT_EQ(share(clients), "50% of the time of all categories");

    Clock::advanceForTesting(3 * 3600);
    tracker->tick();
    // Web 3 of Clients' 6 hours; Clients 6 of all 9; beside them, without a timer, Apps 3 of
    // Clients' 6 and Private 3 of all 9.
    EXPECT_EQ(share(web), "50% of the category's time");
    EXPECT_EQ(share(clients), "67% of the time of all categories");
    EXPECT_EQ(share(apps), "50% of the category's time");
    EXPECT_EQ(share(personal), "33% of the time of all categories");
}
