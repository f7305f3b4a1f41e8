#include "DataModelFixture.h"

#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

namespace {

// Local categories Clients (1000) and Internal (2000) and the team category Team (2002).
// Clients holds Web (1000) and Shop (2000); Web holds Design (2) with the sub-tasks Sketch
// (4) and Print (6), and Copy (8); Shop holds Billing (2), which has an entry. Team holds
// the team project Portal (2) with the task Review (2). Loose (3000, local) and Common
// (3002, team) have no category.
struct Outline {
    ProjectCategory* clients = nullptr;
    ProjectCategory* internal = nullptr;
    ProjectCategory* team = nullptr;
    Project* web = nullptr;
    Project* shop = nullptr;
    Project* portal = nullptr;
    Project* loose = nullptr;
    Project* common = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedSubTask* print = nullptr;
    TimedTask* copy = nullptr;
    TimedTask* billing = nullptr;
    TimedTask* review = nullptr;
};

AData* parentOf(AData* object) {
    if (auto* task = dynamic_cast<ATask*>(object))
        return task->relatedTask() ? static_cast<AData*>(task->relatedTask()) : task->relatedProject();
    if (auto* project = dynamic_cast<Project*>(object))
        return project->relatedCategory();
    return nullptr;
}

} // namespace

class DataModelDragSortTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        model->teamSession().setMember(TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"),
                                                  QStringLiteral("Kim"), QStringLiteral("kim@example.com"),
                                                  TeamMember::ActiveState::active, TeamMember::Role::admin,
                                                  std::nullopt, {}, {}, true, {}));
    }

    template <class T> T* place(T* object, const char* name, qint64 sortIndex) {
        object->setValue(QStringLiteral("name"), QLatin1String(name));
        object->setValue(QStringLiteral("sortIndex"), sortIndex);
        return object;
    }

    Outline build() {
        Outline o;
        o.clients = place(model->createCategory({}, SourceType::local), "Clients", 1000);
        o.internal = place(model->createCategory({}, SourceType::local), "Internal", 2000);
        o.team = place(model->createCategory({}, SourceType::team), "Team", 2002);
        o.web = place(model->createProject(SourceType::local), "Web", 1000);
        o.web->setToOne(QStringLiteral("relatedCategory"), o.clients);
        o.shop = place(model->createProject(SourceType::local), "Shop", 2000);
        o.shop->setToOne(QStringLiteral("relatedCategory"), o.clients);
        o.portal = place(model->createProject(SourceType::team), "Portal", 2);
        o.portal->setToOne(QStringLiteral("relatedCategory"), o.team);
        o.loose = place(model->createProject(SourceType::local), "Loose", 3000);
        o.common = place(model->createProject(SourceType::team), "Common", 3002);
        o.design = place(static_cast<TimedTask*>(model->createTask(o.web, TaskType::timed)), "Design", 2);
        o.sketch = place(model->createTimedSubTask(o.design, {}), "Sketch", 4);
        o.print = place(model->createTimedSubTask(o.design, {}), "Print", 6);
        o.copy = place(static_cast<TimedTask*>(model->createTask(o.web, TaskType::timed)), "Copy", 8);
        o.billing = place(static_cast<TimedTask*>(model->createTask(o.shop, TaskType::timed)), "Billing", 2);
        model->createTimedTaskRecord(o.billing)->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
        o.review = place(static_cast<TimedTask*>(model->createTask(o.portal, TaskType::timed)), "Review", 2);
        return o;
    }
};

TEST_F(DataModelDragSortTest, ADropMovesTheObjectNextToItsTargetOrUnderIt) {
    using Rows = std::function<QList<OutlineRow>(Outline&)>;
    using Pick = std::function<AData*(Outline&)>;
    const ExpandCellData expand(nullptr);
    const EmptyCellData empty(EmptyCellData::CellType::noProjects);
    const struct {
        const char* sentence;
        Rows rows;
        qsizetype from;
        qsizetype to;
        Pick moved;
        // The moved object's sort index and parent afterwards; none: both as they were.
        std::optional<qint64> sortIndex;
        Pick parent;
    } cases[] = {
        {"a task dragged down onto a task goes below it",
         [](Outline& o) {
             return QList<OutlineRow>{o.design, o.copy};
         },
         0, 1, [](Outline& o) { return o.design; }, 9, [](Outline& o) { return o.web; }},
        {"a task dragged up onto a task goes above it",
         [](Outline& o) {
             return QList<OutlineRow>{o.design, o.copy};
         },
         1, 0, [](Outline& o) { return o.copy; }, 1, [](Outline& o) { return o.web; }},
        {"a drop on an expand row below lands on the row after it",
         [&](Outline& o) {
             return QList<OutlineRow>{o.copy, o.design, expand, o.billing};
         },
         0, 2, [](Outline& o) { return o.copy; }, 3, [](Outline& o) { return o.shop; }},
        {"a drop on an expand row above lands on the row before it",
         [&](Outline& o) {
             return QList<OutlineRow>{o.design, expand, o.billing, o.copy};
         },
         3, 1, [](Outline& o) { return o.copy; }, 1, [](Outline& o) { return o.web; }},
        {"an expand row followed by a placeholder row leaves the drop on the expand row",
         [&](Outline& o) {
             return QList<OutlineRow>{o.copy, o.design, expand, empty};
         },
         0,
         2,
         [](Outline& o) { return o.copy; },
         std::nullopt,
         {}},
        {"a drop on a placeholder row lands on the row before it",
         [&](Outline& o) {
             return QList<OutlineRow>{o.copy, o.billing, empty};
         },
         0, 2, [](Outline& o) { return o.copy; }, 3, [](Outline& o) { return o.shop; }},
        {"a drop past the end of the list stays on the last row and moves nothing",
         [&](Outline& o) {
             return QList<OutlineRow>{o.design, o.copy, expand};
         },
         0,
         2,
         [](Outline& o) { return o.design; },
         std::nullopt,
         {}},
        {"a project dragged down onto a category of its source joins it",
         [](Outline& o) {
             return QList<OutlineRow>{o.loose, o.internal};
         },
         0, 1, [](Outline& o) { return o.loose; }, 2001, [](Outline& o) { return o.internal; }},
        {"a project dragged up onto a category of its source joins it",
         [](Outline& o) {
             return QList<OutlineRow>{o.internal, o.loose};
         },
         1, 0, [](Outline& o) { return o.loose; }, 1999, [](Outline& o) { return o.internal; }},
        {"a local project does not join a team category",
         [](Outline& o) {
             return QList<OutlineRow>{o.loose, o.team};
         },
         0,
         1,
         [](Outline& o) { return o.loose; },
         std::nullopt,
         {}},
        {"a local project without category reorders among team projects without category",
         [](Outline& o) {
             return QList<OutlineRow>{o.loose, o.common};
         },
         0, 1, [](Outline& o) { return o.loose; }, 3003, [](Outline&) { return nullptr; }},
        {"a local category reorders among team categories",
         [](Outline& o) {
             return QList<OutlineRow>{o.clients, o.team};
         },
         0, 1, [](Outline& o) { return o.clients; }, 2003, [](Outline&) { return nullptr; }},
        {"a category dragged down onto a project without category sits at 1",
         [](Outline& o) {
             return QList<OutlineRow>{o.internal, o.loose};
         },
         0, 1, [](Outline& o) { return o.internal; }, 1, [](Outline&) { return nullptr; }},
        {"a category dragged up onto a project without category sits at -1",
         [](Outline& o) {
             return QList<OutlineRow>{o.loose, o.internal};
         },
         1, 0, [](Outline& o) { return o.internal; }, -1, [](Outline&) { return nullptr; }},
        {"a category dragged onto a task goes next to the task's category",
         [](Outline& o) {
             return QList<OutlineRow>{o.design, o.internal};
         },
         1, 0, [](Outline& o) { return o.internal; }, 999, [](Outline&) { return nullptr; }},
        {"a local task does not move into a team project",
         [](Outline& o) {
             return QList<OutlineRow>{o.copy, o.portal};
         },
         0,
         1,
         [](Outline& o) { return o.copy; },
         std::nullopt,
         {}},
        {"a task dropped on a sub-task moves into the project of the sub-task's task",
         [](Outline& o) {
             return QList<OutlineRow>{o.billing, o.print};
         },
         0, 1, [](Outline& o) { return o.billing; }, 7, [](Outline& o) { return o.web; }},
        {"a task dropped on a project moves into it",
         [](Outline& o) {
             return QList<OutlineRow>{o.copy, o.shop};
         },
         0, 1, [](Outline& o) { return o.copy; }, 2001, [](Outline& o) { return o.shop; }},
        {"a sub-task dropped on a sub-task stays beside it",
         [](Outline& o) {
             return QList<OutlineRow>{o.print, o.sketch};
         },
         1, 0, [](Outline& o) { return o.sketch; }, 5, [](Outline& o) { return o.design; }},
        {"a sub-task dropped on a task without entries becomes its sub-task at the task's index",
         [](Outline& o) {
             return QList<OutlineRow>{o.sketch, o.copy};
         },
         0, 1, [](Outline& o) { return o.sketch; }, 8, [](Outline& o) { return o.copy; }},
        {"a sub-task dropped on a task with entries stays",
         [](Outline& o) {
             return QList<OutlineRow>{o.sketch, o.billing};
         },
         0,
         1,
         [](Outline& o) { return o.sketch; },
         std::nullopt,
         {}},
        {"a sub-task dropped on a project stays",
         [](Outline& o) {
             return QList<OutlineRow>{o.sketch, o.shop};
         },
         0,
         1,
         [](Outline& o) { return o.sketch; },
         std::nullopt,
         {}},
        {"a project dropped on a task goes next to the task's project and into its category",
         [](Outline& o) {
             return QList<OutlineRow>{o.design, o.loose};
         },
         1, 0, [](Outline& o) { return o.loose; }, 999, [](Outline& o) { return o.clients; }},
        {"a completed target is closed to editing, so nothing moves",
         [](Outline& o) {
             o.copy->setCompleted(true);
             return QList<OutlineRow>{o.design, o.copy};
         },
         0,
         1,
         [](Outline& o) { return o.design; },
         std::nullopt,
         {}},
        {"a target without sort index moves nothing",
         [](Outline& o) {
             o.copy->setValue(QStringLiteral("sortIndex"), QVariant());
             return QList<OutlineRow>{o.design, o.copy};
         },
         0,
         1,
         [](Outline& o) { return o.design; },
         std::nullopt,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        Outline o = build();
        const QList<OutlineRow> rows = c.rows(o);
        AData* moved = c.moved(o);
        const qint64 sortIndex = moved->sortIndex();
        AData* parent = parentOf(moved);
        DataModel::moveData(rows, c.from, c.to);
        EXPECT_EQ(moved->sortIndex(), c.sortIndex.value_or(sortIndex));
        EXPECT_EQ(parentOf(moved), c.parent ? c.parent(o) : parent);
    }
}

TEST_F(DataModelDragSortTest, TeamObjectsStayWhileNobodyIsSignedIn) {
    Outline o = build();
    model->teamSession().setMember(std::nullopt);
    DataModel::moveData({o.clients, o.team}, 0, 1);
    EXPECT_EQ(o.clients->sortIndex(), 1000);
}

TEST_F(DataModelDragSortTest, AMoveOntoAnOccupiedIndexRenumbersTheSiblingsFromThere) {
    Outline o = build();
    TimedTask* layout =
        place(static_cast<TimedTask*>(model->createTask(o.web, TaskType::timed)), "Layout", 10);
    TimedTask* notes = place(static_cast<TimedTask*>(model->createTask(o.web, TaskType::timed)), "Notes", 3);
    // Notes already sits at 3, just below Design (2), where Layout dropped below Design goes.
    DataModel::moveData({layout, o.design}, 0, 1);
    EXPECT_EQ(names(o.web->sortedTasks(DataFilter::unfiltered())),
              (QStringList{"Design", "Layout", "Notes", "Copy"}));
    EXPECT_EQ(layout->sortIndex(), 3);
    EXPECT_EQ(notes->sortIndex(), 4);

    // Copy dropped above Notes (4) takes 3, where Layout is.
    DataModel::moveData({notes, o.copy}, 1, 0);
    EXPECT_EQ(names(o.web->sortedTasks(DataFilter::unfiltered())),
              (QStringList{"Design", "Layout", "Copy", "Notes"}));
    EXPECT_EQ(layout->sortIndex(), 3);
    EXPECT_EQ(o.copy->sortIndex(), 4);
    EXPECT_EQ(notes->sortIndex(), 5);
}

TEST_F(DataModelDragSortTest, ASubTaskBecomesATaskWithItsValuesAndEntries) {
    Outline o = build();
    o.sketch->setValue(QStringLiteral("note"), QStringLiteral("first drafts"));
    o.sketch->setValue(QStringLiteral("hourlyRate"), 75.0);
    o.sketch->setValue(QStringLiteral("roundingMinutes"), 15);
    o.sketch->setValue(QStringLiteral("dueDate"), at(2024, 4, 1));
    QList<ManagedObject*> entries;
    for (int hour : {9, 10, 11}) {
        TimedTaskRecord* entry = model->createTimedTaskRecord(o.sketch);
        entry->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, hour));
        entry->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, hour, 30));
        entries.append(entry);
    }
    const QString oldID = o.sketch->uniqueID();
    events.clear();

    model->convertTask(o.sketch, o.shop);

    EXPECT_TRUE(o.sketch->isDeleted());
    const QList<ATask*> tasks = o.shop->sortedTasks(DataFilter::unfiltered());
    ASSERT_EQ(tasks.size(), 2);
    auto* task = dynamic_cast<TimedTask*>(tasks.first()->name() == QStringLiteral("Sketch") ? tasks.first()
                                                                                            : tasks.last());
    ASSERT_TRUE(task);
    EXPECT_FALSE(dynamic_cast<TimedSubTask*>(task));
    EXPECT_EQ(task->name(), QStringLiteral("Sketch"));
    EXPECT_NE(task->uniqueID(), oldID);
    EXPECT_EQ(task->stringValue(QStringLiteral("note")), QStringLiteral("first drafts"));
    EXPECT_EQ(task->doubleValue(QStringLiteral("hourlyRate")), 75.0);
    EXPECT_EQ(task->intValue(QStringLiteral("roundingMinutes")), 15);
    EXPECT_EQ(task->dateValue(QStringLiteral("dueDate")), at(2024, 4, 1));
    auto sortedEntries = task->toMany(QStringLiteral("records"));
    std::sort(sortedEntries.begin(), sortedEntries.end());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(sortedEntries, entries);
    EXPECT_EQ(task->roundedTimeSpent(DataFilter::unfiltered()), 3 * 1800);
    EXPECT_TRUE(events.contains(Event::projectsTasksChanged));
}

TEST_F(DataModelDragSortTest, ATaskWithoutSubTasksBecomesASubTaskOfAnotherTimedTask) {
    Outline o = build();
    TimedTaskRecord* entry = model->createTimedTaskRecord(o.copy);
    model->convertTask(o.copy, o.design);
    EXPECT_TRUE(o.copy->isDeleted());
    const QList<ATask*> subtasks = o.design->sortedSubtasks(DataFilter::unfiltered());
    EXPECT_EQ(names(subtasks), (QStringList{"Copy", "Print", "Sketch"}));
    auto* made = dynamic_cast<TimedSubTask*>(subtasks.first());
    ASSERT_TRUE(made);
    EXPECT_EQ(entry->relatedTask(), made);
    // The running entry keeps running on its new task.
    EXPECT_FALSE(entry->timeEnd());
}

TEST_F(DataModelDragSortTest, PairsThatDoNotFitAreLeftAlone) {
    Outline o = build();
    const struct {
        const char* sentence;
        TimedTask* task;
        AData* target;
    } cases[] = {
        {"a task with sub-tasks does not become a sub-task", o.design, o.copy},
        {"a task does not become its own sub-task", o.copy, o.copy},
        {"a task does not go below a sub-task", o.copy, o.sketch},
        {"a task is already a task of a project", o.copy, o.shop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        model->convertTask(c.task, c.target);
        EXPECT_FALSE(c.task->isDeleted());
    }
    EXPECT_EQ(count<ATask>(*view), 6);
}
