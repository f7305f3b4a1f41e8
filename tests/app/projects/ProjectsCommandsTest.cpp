#include "../model/ProjectsFixture.h"
#include "../tracking/TrackerFixture.h"

#include "app/Classes/controls/FormViewController.h"
#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/model/TeamSharing.h"
#include "app/Classes/projects/forms/CategoryForm.h"
#include "app/Classes/projects/forms/NotesForm.h"
#include "app/Classes/projects/forms/ProjectForm.h"
#include "app/Classes/projects/ProjectsClipboard.h"
#include "app/Classes/projects/ProjectsCommands.h"
#include "app/Classes/projects/ProjectsViewController.h"

#include "platform/objectstore/UndoManager.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "PlinthWidgets/CustomTableView.h"
#include "Vellum/Form.h"
#include "VellumWidgets/FormViewFactory.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

namespace {

class Subtitles : public QObject, public ScreenViewControllerSubtitleDelegate {
public:
    void subtitleChanged(const QString&) override {}
};

} // namespace

// The projects screen over Office (Web with Design, whose sub-task is Sketch, and Copy;
// Print) and Loose, every form it opens and every question it asks kept by the test.
class ProjectsCommandsTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        NotificationController::resetForTesting();
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);
        sharing =
            std::make_unique<TeamSharing>(*model, [](std::function<void()> completion) { completion(); });
        office = category(QStringLiteral("Office"));
        web = project(QStringLiteral("Web"), office);
        design = task(QStringLiteral("Design"), web);
        sketch = subtask(QStringLiteral("Sketch"), design);
        copy = task(QStringLiteral("Copy"), web);
        print = project(QStringLiteral("Print"), office);
        loose = project(QStringLiteral("Loose"));
        ASSERT_TRUE(view->save());
        model->removeAllUndoActions();
        QGuiApplication::clipboard()->clear();

        screen = std::make_unique<ProjectsViewController>(
            *model,
            ProjectsViewController::Environment{
                *tracker, *sharing, nullptr, {}, {}, nullptr, {}, nullptr, {}, [this](AData* object) {
                    dashboardsOf.append(object);
                    dashboards.append(std::make_shared<FormViewController>(
                        std::make_shared<Form>(std::nullopt, FormViewFactory::shared(), 400, 0.7), *model));
                    return dashboards.last();
                }});
        screen->setSubtitleDelegate(&subtitles);
        QWidget* window = ScreenView::widget(*screen);
        window->resize(600, 900);
        window->show();
        screen->reloadData();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen->tableViewView()->isAnimating(); }));
        commands = screen->commands();
        ASSERT_NE(commands, nullptr);
        commands->setFormPresenter([this](std::shared_ptr<Form> form, bool sticky, QWidget*) {
            forms.append(form);
            stickyHeaders.append(sticky);
        });
        commands->setAskBeforeDeleting(
            [this](const DeleteConfirmation::Question& question, std::function<void(bool)> answer) {
                questions.append(question);
                pendingAnswer = std::move(answer);
            });
        commands->setNotice([this](const QString& title, const QString& message) {
            notices.append(QStringList{title, message});
        });
        events.clear();
    }
    void TearDown() override {
        screen.reset();
        sharing.reset();
        tracker.reset();
        NotificationController::resetForTesting();
        ProjectsFixture::TearDown();
    }

    int rowOf(const AData* object) const {
        const QList<OutlineRow>& rows = screen->outlineRows();
        for (int row = 0; row < rows.size(); ++row)
            if (const auto* held = std::get_if<AData*>(&rows[row]); held && *held == object)
                return row;
        return -1;
    }
    void select(const QList<AData*>& objects) {
        screen->tableViewView()->tableView()->clearSelection();
        for (AData* object : objects)
            screen->tableViewView()->selectRow(rowOf(object), true);
    }
    QAction* contextItem(ProjectsMenuItem item) const {
        for (QAction* action : commands->contextMenu()->actions())
            if (!action->isSeparator() && action->data().toInt() == int(item))
                return action;
        return nullptr;
    }
    // Right-clicks the object's row as the user does; `whileOpen` runs while the table's
    // context menu is open, then the menu closes.
    void rightClick(AData* object, const std::function<void()>& whileOpen) {
        const QPoint at = table()->visualRect(table()->model()->index(rowOf(object), 0)).center();
        QMenu* menu = commands->contextMenu();
        bool opened = false;
        QTimer::singleShot(0, menu, [&] {
            opened = menu->isVisible();
            whileOpen();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table()->viewport(), &event);
        EXPECT_TRUE(opened) << object->name().toStdString();
    }
    void choose(AData* object, ProjectsMenuItem item) {
        rightClick(object, [&] { contextItem(item)->trigger(); });
    }
    static std::unique_ptr<QAction> mainItem(MainMenuItem item) {
        auto action = std::make_unique<QAction>(QStringLiteral("Main"));
        action->setData(int(item));
        return action;
    }
    CustomTableView* table() const { return screen->tableViewView()->tableView(); }
    UndoManager& undo() { return *view->undoManager(); }
    template <class T> int count() { return ::count<T>(*view); }

    FakeActivity activity;
    RecordingDockTile dock;
    RecordingAlerts alerts;
    Subtitles subtitles;
    std::unique_ptr<TimeTracker> tracker;
    std::unique_ptr<TeamSharing> sharing;
    std::unique_ptr<ProjectsViewController> screen;
    ProjectsCommands* commands = nullptr;
    // The dashboards asked of the shell's maker, and what it made.
    QList<AData*> dashboardsOf;
    QList<std::shared_ptr<FormViewController>> dashboards;
    QList<std::shared_ptr<Form>> forms;
    QList<bool> stickyHeaders;
    QList<DeleteConfirmation::Question> questions;
    std::function<void(bool)> pendingAnswer;
    QList<QStringList> notices;
    ProjectCategory* office = nullptr;
    Project* web = nullptr;
    Project* print = nullptr;
    Project* loose = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedTask* copy = nullptr;
};

TEST_F(ProjectsCommandsTest, TheContextMenuFitsTheClickedRow) {
    rightClick(web, [&] {
        EXPECT_EQ(contextItem(ProjectsMenuItem::archive)->text(), QStringLiteral("Archive"));
        EXPECT_FALSE(contextItem(ProjectsMenuItem::archive)->isChecked());
        EXPECT_TRUE(contextItem(ProjectsMenuItem::archive)->isVisible());
        EXPECT_FALSE(contextItem(ProjectsMenuItem::complete)->isVisible());
        EXPECT_FALSE(contextItem(ProjectsMenuItem::addTimeRecord)->isVisible());
        EXPECT_FALSE(contextItem(ProjectsMenuItem::addMileageRecord)->isVisible());
        EXPECT_TRUE(contextItem(ProjectsMenuItem::showDashboard)->isVisible());
    });
    EXPECT_EQ(screen->selectedData(screen->selectedRows()), QList<AData*>{web})
        << "the clicked row is selected";

    rightClick(design, [&] {
        EXPECT_TRUE(contextItem(ProjectsMenuItem::addTimeRecord)->isVisible());
        EXPECT_FALSE(contextItem(ProjectsMenuItem::addTimeRecord)->isEnabled()) << "Design has a sub-task";
        EXPECT_TRUE(contextItem(ProjectsMenuItem::addSubtask)->isEnabled());
        EXPECT_EQ(contextItem(ProjectsMenuItem::complete)->text(), QStringLiteral("Complete"));
    });

    print->setCompleted(true);
    rightClick(print, [&] {
        EXPECT_EQ(contextItem(ProjectsMenuItem::archive)->text(), QStringLiteral("Archived"));
        EXPECT_TRUE(contextItem(ProjectsMenuItem::archive)->isChecked());
    });
}

TEST_F(ProjectsCommandsTest, ACommandOnARowBesideTheSelectionTakesBoth) {
    select({loose, print});
    screen->performAction(int(ProjectsMenuItem::duplicate), rowOf(copy));
    EXPECT_EQ(count<Project>(), 3 + 2);
    EXPECT_EQ(count<ATask>(), 3 + 1) << "Copy's copy; the projects have no tasks";
    model->undo();
    EXPECT_EQ(count<Project>(), 3);
    EXPECT_EQ(count<ATask>(), 3);
    EXPECT_FALSE(undo().canUndo()) << "one step for all three";

    select({loose, print, copy});
    choose(copy, ProjectsMenuItem::deleteItem);
    ASSERT_EQ(questions.size(), 1) << "a right click on a selected row keeps the selection";
    EXPECT_EQ(questions.last().message.left(2), QStringLiteral("3 "))
        << questions.last().message.toStdString();
    pendingAnswer(true);
    EXPECT_EQ(count<Project>(), 1);
    EXPECT_EQ(count<ATask>(), 2);
}

TEST_F(ProjectsCommandsTest, DeletingTheOneSelectedRowAsksAboutItsKind) {
    select({print});
    choose(print, ProjectsMenuItem::deleteItem);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first().title, QStringLiteral("Do you want to delete the project “Print”?"));
    pendingAnswer(false);
    EXPECT_EQ(count<Project>(), 3);
}

TEST_F(ProjectsCommandsTest, ArchivingFromTheMainMenuActsOnTheSelection) {
    select({web, loose});
    const auto archive = mainItem(MainMenuItem::archive);
    EXPECT_TRUE(screen->validateMainMenuItem(archive.get()));
    screen->performMainMenuItem(MainMenuItem::archive);
    EXPECT_TRUE(web->isCompleted());
    EXPECT_TRUE(loose->isCompleted());
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Archive"));
}

TEST_F(ProjectsCommandsTest, CopyAndPasteDuplicateTheCopiedRowsThroughTheClipboard) {
    const auto paste = mainItem(MainMenuItem::paste);
    EXPECT_FALSE(screen->validateMainMenuItem(paste.get()));
    select({web, loose});
    screen->performMainMenuItem(MainMenuItem::copy);
    const QMimeData* content = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(content->data(QLatin1String(ProjectsClipboard::identifiersType)),
              (loose->uniqueID() + QLatin1Char(',') + web->uniqueID()).toUtf8())
        << "in row order: projects without category come first";
    EXPECT_EQ(content->text(), QStringLiteral("Loose\tWeb"));
    EXPECT_TRUE(screen->validateMainMenuItem(paste.get()));

    select({print});
    screen->performMainMenuItem(MainMenuItem::paste);
    EXPECT_EQ(screen->selectedData(screen->selectedRows()), (QList<AData*>{loose, web}))
        << "the copied rows are selected";
    EXPECT_EQ(count<Project>(), 5);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Duplicate"));
    model->undo();
    EXPECT_EQ(count<Project>(), 3);
}

TEST_F(ProjectsCommandsTest, PasteOfAnotherProgramsTextDoesNothing) {
    QGuiApplication::clipboard()->setText(web->uniqueID());
    select({print});
    screen->performMainMenuItem(MainMenuItem::paste);
    EXPECT_EQ(count<Project>(), 3);
    EXPECT_EQ(screen->selectedData(screen->selectedRows()), QList<AData*>{print});
}

TEST_F(ProjectsCommandsTest, TheMainMenuFollowsTheSelectedRow) {
    select({copy});
    const auto complete = mainItem(MainMenuItem::complete);
    screen->updateMainMenuItem(complete.get());
    EXPECT_TRUE(complete->isVisible());
    EXPECT_EQ(complete->text(), QStringLiteral("Complete"));
    EXPECT_FALSE(complete->isChecked());
    const auto archive = mainItem(MainMenuItem::archive);
    screen->updateMainMenuItem(archive.get());
    EXPECT_FALSE(archive->isVisible());
    EXPECT_FALSE(screen->validateMainMenuItem(mainItem(MainMenuItem::cut).get()));
    EXPECT_TRUE(screen->validateMainMenuItem(mainItem(MainMenuItem::addRecord).get()));
    EXPECT_FALSE(screen->validateMainMenuItem(mainItem(MainMenuItem::showDashboard).get()));

    select({sketch});
    EXPECT_FALSE(screen->validateMainMenuItem(mainItem(MainMenuItem::newSubtask).get()))
        << "a sub-task takes none";

    select({design});
    EXPECT_TRUE(screen->validateMainMenuItem(mainItem(MainMenuItem::newSubtask).get()));
    EXPECT_FALSE(screen->validateMainMenuItem(mainItem(MainMenuItem::addRecord).get()));

    const auto undoItem = mainItem(MainMenuItem::undo);
    EXPECT_FALSE(screen->validateMainMenuItem(undoItem.get()));
    screen->performMainMenuItem(MainMenuItem::duplicate);
    screen->updateMainMenuItem(undoItem.get());
    EXPECT_EQ(undoItem->text(), QStringLiteral("Undo Duplicate"));
    EXPECT_TRUE(screen->validateMainMenuItem(undoItem.get()));
    screen->performMainMenuItem(MainMenuItem::undo);
    EXPECT_EQ(count<ATask>(), 3);
}

TEST_F(ProjectsCommandsTest, TheOutlinesKeysReachTheirRows) {
    // Keys that open or close rows reload the outline, which plays the change first.
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(table(), key);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !screen->tableViewView()->isAnimating(); }));
    };
    select({web});
    table()->setCurrentIndex(table()->model()->index(rowOf(web), 0));
    press(Qt::Key_Return);
    EXPECT_FALSE(web->isOpen()) << "Return closes an open project";
    EXPECT_EQ(rowOf(copy), -1) << "the outline was reloaded without its tasks";
    press(Qt::Key_Right);
    EXPECT_TRUE(web->isOpen());
    EXPECT_NE(rowOf(copy), -1);
    press(Qt::Key_Left);
    EXPECT_FALSE(web->isOpen());
    press(Qt::Key_Right);

    // Mirrored, a closed row's chevron points left: that key opens it.
    table()->setLayoutDirection(Qt::RightToLeft);
    press(Qt::Key_Right);
    EXPECT_FALSE(web->isOpen()) << "right closes right to left";
    press(Qt::Key_Left);
    EXPECT_TRUE(web->isOpen()) << "left opens right to left";
    table()->setLayoutDirection(Qt::LeftToRight);

    select({copy});
    table()->setCurrentIndex(table()->model()->index(rowOf(copy), 0));
    QTest::keyClick(table(), Qt::Key_Space);
    EXPECT_TRUE(copy->hasActiveRecord());
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Start Timer"));
    QTest::keyClick(table(), Qt::Key_Space);
    EXPECT_FALSE(copy->hasActiveRecord());
    model->undo();
    EXPECT_TRUE(copy->hasActiveRecord()) << "the stop was one step";
}

TEST_F(ProjectsCommandsTest, TheDashboardOpensForAProjectOrACategoryOnly) {
    QList<std::shared_ptr<FormViewController>> shown;
    commands->setControllerPresenter(
        [&](std::shared_ptr<FormViewController> controller, QWidget*) { shown.append(controller); });
    for (AData* object : QList<AData*>{web, office, design}) {
        select({object});
        screen->performMainMenuItem(MainMenuItem::showDashboard);
    }
    ASSERT_EQ(shown.size(), 2) << "a task has no dashboard";
    EXPECT_EQ(dashboardsOf, (QList<AData*>{web, office}));
    EXPECT_EQ(shown, dashboards) << "the dashboards the shell's maker made";
    EXPECT_TRUE(forms.isEmpty());
}

TEST_F(ProjectsCommandsTest, CommandsOpenTheFormsOfTheirObjects) {
    commands->doubleClicked(table(), rowOf(office));
    ASSERT_EQ(forms.size(), 1);
    EXPECT_NE(dynamic_cast<CategoryForm*>(forms.last().get()), nullptr);
    EXPECT_EQ(screen->selectedData(screen->selectedRows()), QList<AData*>{office}) << "edit selects the row";

    choose(print, ProjectsMenuItem::addProject);
    auto* project = dynamic_cast<ProjectForm*>(forms.last().get());
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->preselectedCategory(), office);

    choose(web, ProjectsMenuItem::notes);
    EXPECT_NE(dynamic_cast<NotesForm*>(forms.last().get()), nullptr);
    EXPECT_FALSE(stickyHeaders.last()) << "notes scroll with their header";

    screen->performAction(int(ProjectsMenuItem::addCategory), -1);
    EXPECT_NE(dynamic_cast<CategoryForm*>(forms.last().get()), nullptr);
    EXPECT_TRUE(stickyHeaders.last());

    const qsizetype shown = forms.size();
    choose(web, ProjectsMenuItem::addSubtask);
    choose(office, ProjectsMenuItem::addTimeRecord);
    EXPECT_EQ(forms.size(), shown) << "neither a project nor a category takes those";
}

TEST_F(ProjectsCommandsTest, TheTeamPlaceholderExplainsSharing) {
    commands->emptyCellClicked(EmptyCellData(EmptyCellData::CellType::noTeamProjectsAdmin), nullptr);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().first(), QStringLiteral("Team"));
    commands->emptyCellClicked(EmptyCellData(EmptyCellData::CellType::noTasks, web), nullptr);
    EXPECT_EQ(forms.size(), 1);
    commands->emptyCellClicked(EmptyCellData(EmptyCellData::CellType::noTeamProjectsUser), nullptr);
    EXPECT_EQ(forms.size(), 1);
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(ProjectsCommandsTest, ARowsOwnActionsCarryOutTheirCommandOnThatRow) {
    select({web, print});
    const QList<QAction*> leading = screen->tableViewView()->rowActions(rowOf(copy), Qt::LeftEdge);
    ASSERT_EQ(leading.size(), 1);
    leading.first()->trigger();
    EXPECT_TRUE(copy->isCompleted());
    EXPECT_FALSE(web->isCompleted()) << "the row alone";
    EXPECT_EQ(screen->selectedData(screen->selectedRows()), QList<AData*>{copy});

    const QList<QAction*> trailing = screen->tableViewView()->rowActions(rowOf(loose), Qt::RightEdge);
    ASSERT_EQ(trailing.size(), 1);
    EXPECT_FALSE(trailing.first()->icon().isNull()) << "the row's button shows what it does";
    trailing.first()->trigger();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first().title, QStringLiteral("Do you want to delete the project “Loose”?"));
    EXPECT_TRUE(screen->tableViewView()->rowActions(rowOf(office), Qt::LeftEdge).isEmpty());
}

TEST_F(ProjectsCommandsTest, BeforeItsViewIsMadeTheScreenLeavesTheApplicationsCommandsOn) {
    ProjectsViewController unseen(*model,
                                  ProjectsViewController::Environment{
                                      *tracker, *sharing, nullptr, {}, {}, nullptr, {}, nullptr, {}, {}});
    EXPECT_TRUE(unseen.validateMainMenuItem(mainItem(MainMenuItem::preferences).get()));
    EXPECT_TRUE(unseen.validateMainMenuItem(mainItem(MainMenuItem::newProject).get()));
    EXPECT_FALSE(unseen.validateMainMenuItem(mainItem(MainMenuItem::undo).get()));
    EXPECT_EQ(unseen.selectedRow(), -1);
}

TEST_F(ProjectsCommandsTest, TheRecordDashboardAndTimesItemsAlwaysHaveAPicture) {
    rightClick(web, [&] {
        for (ProjectsMenuItem item : {ProjectsMenuItem::addTimeRecord, ProjectsMenuItem::addMileageRecord,
                                      ProjectsMenuItem::showDashboard, ProjectsMenuItem::showTimes})
            EXPECT_FALSE(contextItem(item)->icon().isNull()) << int(item);
        EXPECT_TRUE(contextItem(ProjectsMenuItem::edit)->icon().isNull());
    });
}

TEST_F(ProjectsCommandsTest, ADoubleClickOnARowEditsItsObjectOnce) {
    const QPoint at = table()->visualRect(table()->model()->index(rowOf(print), 0)).center();
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(forms.size(), 1);
    auto* form = dynamic_cast<ProjectForm*>(forms.first().get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->project(), print);
}
