#include "../model/ProjectsFixture.h"
#include "../tracking/TrackerFixture.h"

#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/projects/ProjectsActions.h"

#include "platform/objectstore/UndoManager.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

// Office holds Web (Design with the sub-tasks Sketch and Ink, Copy) and Print (Layout);
// Loose has no category. A tracker runs beside the model.
class ProjectsActionsTest : public ProjectsFixture {
protected:
    void SetUp() override {
        ProjectsFixture::SetUp();
        NotificationController::resetForTesting();
        tracker = std::make_unique<TimeTracker>(*model, model->teamSession(), activity, dock, alerts);
        actions = std::make_unique<ProjectsActions>(*model, *tracker);
        office = category(QStringLiteral("Office"));
        web = project(QStringLiteral("Web"), office);
        design = task(QStringLiteral("Design"), web);
        sketch = subtask(QStringLiteral("Sketch"), design);
        ink = subtask(QStringLiteral("Ink"), design);
        copy = task(QStringLiteral("Copy"), web);
        print = project(QStringLiteral("Print"), office);
        layout = task(QStringLiteral("Layout"), print);
        loose = project(QStringLiteral("Loose"));
        model->addObserver(
            &receiver, [this](EventProtocol*, const QVariant& data) { completedChanges.append(data); },
            Event::projectTaskCompletedChanged);
        ASSERT_TRUE(view->save());
        model->removeAllUndoActions();
        events.clear();
    }
    void TearDown() override {
        actions.reset();
        tracker.reset();
        NotificationController::resetForTesting();
        ProjectsFixture::TearDown();
    }

    UndoManager& undo() { return *view->undoManager(); }
    template <class T> int count() { return ::count<T>(*view); }
    QStringList projectNames() {
        QStringList list = names(fetch<Project>(*view, std::nullopt, std::nullopt, std::nullopt));
        list.sort();
        return list;
    }

    FakeActivity activity;
    RecordingDockTile dock;
    RecordingAlerts alerts;
    std::unique_ptr<TimeTracker> tracker;
    std::unique_ptr<ProjectsActions> actions;
    QVariantList completedChanges;
    ProjectCategory* office = nullptr;
    Project* web = nullptr;
    Project* print = nullptr;
    Project* loose = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedSubTask* ink = nullptr;
    TimedTask* copy = nullptr;
    TimedTask* layout = nullptr;
};

TEST_F(ProjectsActionsTest, TheItemsAreTheSelectionInRowOrderAndTheClickedRow) {
    const QList<OutlineRow> rows{web, ExpandCellData(web), copy, design,
                                 EmptyCellData(EmptyCellData::CellType::noTasks, loose)};
    EXPECT_EQ(ProjectsActions::items(rows, {3, 0}, 2), (QList<AData*>{web, design, copy}))
        << "an unselected clicked row comes last";
    EXPECT_EQ(ProjectsActions::items(rows, {3, 0}, 3), (QList<AData*>{web, design}));
    EXPECT_EQ(ProjectsActions::items(rows, {1, 4, 9}, -1), QList<AData*>{}) << "other rows and no row";
    EXPECT_EQ(ProjectsActions::objectAt(rows, 1), nullptr);
    EXPECT_EQ(ProjectsActions::objectAt(rows, 5), nullptr);
    EXPECT_EQ(ProjectsActions::objectAt(rows, 0), web);
}

TEST_F(ProjectsActionsTest, DuplicatingSeveralObjectsIsOneUndoStep) {
    actions->duplicate({web, layout, office});
    EXPECT_EQ(count<ProjectCategory>(), 2);
    EXPECT_EQ(count<Project>(), 4);
    EXPECT_EQ(count<ATask>(), 5 + 4 + 1) << "Web's four tasks and sub-tasks, and Layout";
    EXPECT_TRUE(events.contains(Event::projectsTasksChanged));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Duplicate"));
    EXPECT_TRUE(view->hasChanges()) << "the save is on its way";

    model->undo();
    EXPECT_EQ(count<ProjectCategory>(), 1);
    EXPECT_EQ(count<Project>(), 3);
    EXPECT_EQ(count<ATask>(), 5);
    EXPECT_FALSE(undo().canUndo()) << "one step";
}

TEST_F(ProjectsActionsTest, DuplicateLeavesOutWhatMayNotBeCopied) {
    loose->setValue(QStringLiteral("source"), 7);
    print->setValue(QStringLiteral("source"), int(SourceType::team));
    signIn(TeamMember::Role::admin);
    actions->duplicate({loose, print});
    EXPECT_EQ(count<Project>(), 4) << "the team project, but not one of a source this version does not know";

    signIn(TeamMember::Role::user);
    actions->duplicate({print, web});
    EXPECT_EQ(count<Project>(), 5) << "a member copies no team project";

    events.clear();
    actions->duplicate({});
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ProjectsActionsTest, DeletingIsOneUndoStepThatIsAnnouncedAndReachesTheStore) {
    actions->deleteObjects({print, design}, QStringLiteral("Delete"));
    EXPECT_EQ(count<Project>(), 2);
    EXPECT_EQ(count<ATask>(), 1) << "Copy: Design took its sub-tasks along, Print its task";
    EXPECT_EQ(events, QList<Event>{Event::projectsTasksChanged});
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Delete"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }, 8000)) << "saved";

    model->undo();
    EXPECT_EQ(count<Project>(), 3);
    EXPECT_EQ(count<ATask>(), 5);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(ProjectsActionsTest, DeleteLeavesOutWhatTheMemberMayNotDelete) {
    print->setValue(QStringLiteral("source"), int(SourceType::team));
    ASSERT_TRUE(view->save());
    actions->deleteObjects({print, loose}, QStringLiteral("Delete"));
    EXPECT_EQ(projectNames(), (QStringList{QStringLiteral("Print"), QStringLiteral("Web")}))
        << "nobody is signed in: the team project stays";
}

TEST_F(ProjectsActionsTest, TheClickedRowDecidesWhetherTheItemsCloseOrReopen) {
    const struct {
        const char* sentence;
        bool rowCompleted;
        bool archive;
        const char* undoName;
        bool itemsCompleted;
    } cases[] = {
        {"an open row archives every item, tasks too", false, true, "Archive", true},
        {"an archived row reopens every item", true, true, "Archive", false},
        {"complete from an open row", false, false, "Complete", true},
    };
    for (const auto& c : cases) {
        web->setCompleted(c.rowCompleted);
        copy->setCompleted(!c.itemsCompleted);
        loose->setCompleted(!c.itemsCompleted);
        model->removeAllUndoActions();
        events.clear();
        completedChanges.clear();
        actions->toggleCompletion(web, {web, copy, loose}, c.archive);
        for (AData* item : {static_cast<AData*>(web), static_cast<AData*>(copy), static_cast<AData*>(loose)})
            EXPECT_EQ(item->isCompleted(), c.itemsCompleted)
                << c.sentence << ": " << item->name().toStdString();
        EXPECT_EQ(undo().undoActionName(), QLatin1String(c.undoName)) << c.sentence;
        EXPECT_EQ(events, QList<Event>{Event::projectsTasksChanged}) << c.sentence;
        ASSERT_EQ(completedChanges.size(), 1) << c.sentence;
        EXPECT_EQ(completedChanges.first().value<ManagedObject*>(), web) << c.sentence;
        if (&c == &cases[0]) {
            EXPECT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }, 8000)) << "saved";
        }
        model->undo();
        EXPECT_EQ(copy->isCompleted(), !c.itemsCompleted) << c.sentence << ": undone in one step";
        EXPECT_EQ(web->isCompleted(), c.rowCompleted) << c.sentence;
    }
}

TEST_F(ProjectsActionsTest, ShowTimesCollectsWhatLiesBelowAndAbove) {
    const QStringList ofCategory = ProjectsActions::collectTaskIDs({office});
    for (AData* object : QList<AData*>{office, web, design, sketch, ink, copy, print, layout})
        EXPECT_TRUE(ofCategory.contains(object->uniqueID())) << object->name().toStdString();
    EXPECT_EQ(ofCategory.size(), 8);

    EXPECT_EQ(ProjectsActions::collectTaskIDs({sketch, design}),
              (QStringList{sketch->uniqueID(), design->uniqueID(), web->uniqueID(), office->uniqueID(),
                           ink->uniqueID()}))
        << "each once";
    EXPECT_EQ(ProjectsActions::collectTaskIDs({}), QStringList());
}

TEST_F(ProjectsActionsTest, EnterOpensAndClosesWhatHasChildren) {
    const struct {
        const char* sentence;
        AData* object;
        bool changes;
    } cases[] = {
        {"a project", web, true},
        {"a category", office, true},
        {"a task with sub-tasks", design, true},
        {"a task without sub-tasks", copy, false},
        {"a sub-task", sketch, false},
        {"no object", nullptr, false},
    };
    for (const auto& c : cases) {
        const bool wasOpen = c.object && c.object->isOpen();
        EXPECT_EQ(ProjectsActions::toggleOpen(c.object), c.changes) << c.sentence;
        if (c.object) {
            EXPECT_EQ(c.object->isOpen(), c.changes ? !wasOpen : wasOpen) << c.sentence;
        }
    }
}

TEST_F(ProjectsActionsTest, TheArrowsCloseAndOpen) {
    EXPECT_TRUE(ProjectsActions::setOpen(web, false));
    EXPECT_FALSE(web->isOpen());
    EXPECT_TRUE(ProjectsActions::setOpen(web, true));
    EXPECT_TRUE(web->isOpen());
    EXPECT_FALSE(ProjectsActions::setOpen(nullptr, true));
}

TEST_F(ProjectsActionsTest, SpaceStartsAndStopsATimerInOneStepEach) {
    actions->toggleTimer(copy);
    EXPECT_TRUE(copy->hasActiveRecord());
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Start Timer"));

    Clock::setNowForTesting(at(2024, 3, 20, 13));
    actions->toggleTimer(copy);
    EXPECT_FALSE(copy->hasActiveRecord());
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Stop Timer"));

    model->undo();
    EXPECT_TRUE(copy->hasActiveRecord()) << "undoing the stop lets it run again";
    model->undo();
    EXPECT_FALSE(copy->hasActiveRecord());
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(ProjectsActionsTest, SpaceLeavesWhatTakesNoTimerAlone) {
    auto* trips = task<MileageTask>(QStringLiteral("Trips"), web);
    for (AData* object : QList<AData*>{web, office, design, trips, nullptr}) {
        actions->toggleTimer(object);
        EXPECT_FALSE(undo().canUndo()) << (object ? object->name().toStdString() : "none");
    }
    EXPECT_TRUE(alerts.shown.isEmpty()) << "no warning about trips";
    EXPECT_TRUE(model->runningRecords(TaskType::all).isEmpty());
}

TEST_F(ProjectsActionsTest, ARowsOwnActionsFollowItsKindStateAndRights) {
    using Row = ProjectsActions::RowAction;
    const auto same = [](const std::optional<Row>& answer, std::optional<Row> expected) {
        if (!answer || !expected)
            return answer.has_value() == expected.has_value();
        return answer->command == expected->command && answer->imageName == expected->imageName;
    };
    auto* done = task(QStringLiteral("Done"), web);
    done->setCompleted(true);
    auto* old = project(QStringLiteral("Old"));
    old->setCompleted(true);
    const struct {
        const char* sentence;
        AData* object;
        std::optional<Row> leading;
    } cases[] = {
        {"a project archives", web,
         Row{ProjectsMenuItem::archive, QStringLiteral("CellArchiveIconTemplate")}},
        {"an archived project reopens", old,
         Row{ProjectsMenuItem::archive, QStringLiteral("CellUnArchiveIconTemplate")}},
        {"a task completes", copy,
         Row{ProjectsMenuItem::complete, QStringLiteral("CellCompleteIconTemplate")}},
        {"a completed task reopens", done,
         Row{ProjectsMenuItem::complete, QStringLiteral("CellUnCompleteIconTemplate")}},
        {"a category has none", office, std::nullopt},
        {"no object has none", nullptr, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(same(ProjectsActions::leadingRowAction(c.object), c.leading)) << c.sentence;

    EXPECT_TRUE(same(ProjectsActions::trailingRowAction(office),
                     Row{ProjectsMenuItem::deleteItem, QStringLiteral("CellDeleteIconTemplate")}));
    print->setValue(QStringLiteral("source"), int(SourceType::team));
    EXPECT_FALSE(ProjectsActions::trailingRowAction(print)) << "a team project while nobody is signed in";
    EXPECT_FALSE(ProjectsActions::leadingRowAction(print));
    EXPECT_FALSE(ProjectsActions::trailingRowAction(nullptr));
}

TEST_F(ProjectsActionsTest, DeletingAnObjectWithSomethingBelowItAlsoSelectedIsOneStep) {
    actions->deleteObjects({office, web, sketch}, QStringLiteral("Delete"));
    EXPECT_EQ(count<ProjectCategory>(), 0);
    EXPECT_EQ(count<Project>(), 2) << "Print stays, without its category";
    EXPECT_EQ(print->relatedCategory(), nullptr);
    EXPECT_EQ(count<ATask>(), 1) << "Web took its tasks along";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !view->hasChanges(); }, 8000)) << "saved";
    model->undo();
    EXPECT_EQ(count<ProjectCategory>(), 1);
    EXPECT_EQ(count<Project>(), 3);
    EXPECT_EQ(count<ATask>(), 5);
    EXPECT_EQ(sketch->relatedTask(), design);
    EXPECT_EQ(print->relatedCategory(), office);
}
