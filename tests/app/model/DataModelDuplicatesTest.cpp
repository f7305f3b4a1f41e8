#include "DataModelFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

// Clients / Design (90 an hour, completed) with the timed task Layout (sub-tasks Sketch and
// Print, a billed entry), the mileage task Trips and the fixed-rate group Items with the
// item Logo; beside it a project named "design review".
class DataModelDuplicatesTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        clients = model->createCategory(QStringLiteral("Clients"), SourceType::local);
        clients->setValue(QStringLiteral("color"), 0x123456);
        design = model->createProject(SourceType::local);
        design->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        design->setValue(QStringLiteral("defaultHourlyRate"), 90.0);
        design->setToOne(QStringLiteral("relatedCategory"), clients);
        model->createProject(SourceType::local)
            ->setValue(QStringLiteral("name"), QStringLiteral("design review"));
        layout = static_cast<TimedTask*>(model->createTask(design, TaskType::timed));
        layout->setValue(QStringLiteral("name"), QStringLiteral("Layout"));
        sketch = model->createTimedSubTask(layout, QStringLiteral("Sketch"));
        sketch->setValue(QStringLiteral("hourlyRate"), 40.0);
        model->createTimedSubTask(layout, QStringLiteral("Print"));
        entry = model->createTimedTaskRecord(layout);
        entry->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
        entry->setValue(QStringLiteral("billingState"), int(TaskRecordBillingState::billed));
        trips = static_cast<MileageTask*>(model->createTask(design, TaskType::mileage));
        trips->setValue(QStringLiteral("name"), QStringLiteral("Trips"));
        items = static_cast<FixedRateTask*>(model->createTask(design, TaskType::fixedRate));
        items->setValue(QStringLiteral("name"), QStringLiteral("Items"));
        logo = model->createFixedRateSubTask(items, QStringLiteral("Logo"));
        logo->setValue(QStringLiteral("fixedRate"), 40.0);
        design->setCompleted(true);
        ASSERT_TRUE(view->save());
        events.clear();
    }

    static QStringList sortedNames(const QList<ManagedObject*>& objects) {
        QStringList list = names(objects);
        list.sort();
        return list;
    }

    ProjectCategory* clients = nullptr;
    Project* design = nullptr;
    TimedTask* layout = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedTaskRecord* entry = nullptr;
    MileageTask* trips = nullptr;
    FixedRateTask* items = nullptr;
    FixedRateSubTask* logo = nullptr;
};

TEST_F(DataModelDuplicatesTest, CopiesAreNumberedByTheNamesThatBeginLikeTheOriginal) {
    EXPECT_EQ(model->duplicateTask(sketch)->name(), QStringLiteral("Sketch (1)"));
    EXPECT_EQ(model->duplicateProject(design, SourceType::local)->name(), QStringLiteral("Design (2)"));
    EXPECT_EQ(model->duplicateProject(design, SourceType::local)->name(), QStringLiteral("Design (3)"));
    EXPECT_EQ(model->duplicateCategory(clients)->name(), QStringLiteral("Clients (1)"));
    // Each copy of the project holds a Sketch and a Sketch (1) too, whatever the letter case.
    sketch->setValue(QStringLiteral("name"), QStringLiteral("SKETCH"));
    EXPECT_EQ(model->duplicateTask(sketch)->name(), QStringLiteral("SKETCH (6)"));
    EXPECT_EQ(events, QList<Event>(5, Event::projectsTasksChanged));
}

TEST_F(DataModelDuplicatesTest, ACategoryCopyKeepsItsColourButNotItsProjects) {
    ProjectCategory* copy = model->duplicateCategory(clients);
    EXPECT_EQ(copy->intValue(QStringLiteral("color")), 0x123456);
    EXPECT_TRUE(copy->toMany(QStringLiteral("projects")).isEmpty());
    EXPECT_NE(copy->uniqueID(), clients->uniqueID());

    clients->writeSilently([&] { clients->setValue(QStringLiteral("name"), QVariant()); });
    EXPECT_EQ(model->duplicateCategory(clients), nullptr);
}

TEST_F(DataModelDuplicatesTest, AProjectCopyHoldsOpenCopiesOfItsTasksWithoutRecordsOrItems) {
    Project* copy = model->duplicateProject(design, SourceType::team);
    EXPECT_EQ(copy->relatedCategory(), clients);
    EXPECT_EQ(copy->source(), 1);
    // Its reopened tasks reopen it too.
    EXPECT_FALSE(copy->isCompleted());
    EXPECT_TRUE(design->isCompleted());
    EXPECT_EQ(copy->doubleValue(QStringLiteral("defaultHourlyRate")), 90.0);
    const QList<ATask*> tasks = copy->sortedTasks(DataFilter());
    EXPECT_EQ(sortedNames(QList<ManagedObject*>(tasks.cbegin(), tasks.cend())),
              (QStringList{"Items", "Layout", "Trips"}));
    for (ATask* task : tasks) {
        SCOPED_TRACE(task->name().toStdString());
        EXPECT_FALSE(task->isCompleted());
        EXPECT_EQ(task->source(), 1);
        EXPECT_TRUE(task->toMany(QStringLiteral("records")).isEmpty());
        const QStringList subtasks = sortedNames(task->toMany(QStringLiteral("subtasks")));
        const QStringList expected =
            task->name() == QLatin1String("Layout") ? QStringList{"Print", "Sketch"} : QStringList();
        EXPECT_EQ(subtasks, expected);
        for (ATask* subtask : task->sortedSubtasks(DataFilter())) {
            EXPECT_FALSE(subtask->isCompleted());
            EXPECT_EQ(subtask->source(), 1);
        }
    }
}

TEST_F(DataModelDuplicatesTest, ATaskCopyTakesItsSettingsAndItsSubtasksOnlyByName) {
    auto* copy = static_cast<TimedTask*>(model->duplicateTask(layout));
    EXPECT_EQ(copy->name(), QStringLiteral("Layout (1)"));
    EXPECT_EQ(copy->relatedProject(), design);
    EXPECT_EQ(copy->doubleValue(QStringLiteral("hourlyRate")), 90.0);
    EXPECT_FALSE(copy->isCompleted());
    EXPECT_EQ(copy->roundedTimeSpent(DataFilter()), 0);
    const QList<ATask*> subtasks = copy->sortedSubtasks(DataFilter());
    ASSERT_EQ(subtasks.size(), 2);
    for (ATask* subtask : subtasks)
        EXPECT_EQ(subtask->doubleValue(QStringLiteral("hourlyRate")), 90.0) << subtask->name().toStdString();

    // A copy has no records and so no running timer, whatever its original's totals held.
    auto* running = static_cast<TimedTask*>(model->createTask(design, TaskType::timed));
    TimedTaskRecord* timer = model->createTimedTaskRecord(running);
    ASSERT_TRUE(running->hasActiveRecord());
    auto* runningCopy = static_cast<TimedTask*>(model->duplicateTask(running));
    EXPECT_FALSE(runningCopy->hasActiveRecord());
    model->createTimedSubTask(runningCopy, QStringLiteral("Part"));
    EXPECT_FALSE(timer->timeEnd());

    auto* item = static_cast<FixedRateSubTask*>(model->duplicateTask(logo));
    EXPECT_EQ(item->name(), QStringLiteral("Logo (1)"));
    EXPECT_EQ(item->doubleValue(QStringLiteral("fixedRate")), 40.0);
    ASSERT_EQ(item->sortedRecords(true).size(), 1);
    EXPECT_EQ(item->sortedRecords(true).first()->billingState(), 0);

    auto* loose = createNewEntity<TimedTask>(*view);
    EXPECT_EQ(model->duplicateTask(loose), nullptr);
}

// The team server's total of a team task stands for its records and those of the other
// members, which a copy has none of; without an administrator signed in it is what the
// outline shows for the task.
TEST_F(DataModelDuplicatesTest, CopiesOfTeamTasksDoNotShowTheTeamsTotalOfTheirOriginal) {
    design->setValue(QStringLiteral("source"), int(SourceType::team));
    QList<ATask*> totalled = layout->sortedSubtasks(DataFilter::unfiltered());
    totalled << layout << logo;
    for (ATask* task : std::as_const(totalled))
        task->setValue(QStringLiteral("cachedTotal"), 7200.0);
    ASSERT_EQ(layout->roundedTimeSpent(DataFilter::unfiltered()), 7200);
    auto copiedTask = [](Project* project, const char* name) -> ATask* {
        for (ATask* task : project->sortedTasks(DataFilter::unfiltered())) {
            if (task->name() == QLatin1String(name))
                return task;
        }
        return nullptr;
    };
    Project* projectCopy = model->duplicateProject(design, SourceType::team);
    ATask* layoutInCopy = copiedTask(projectCopy, "Layout");
    ASSERT_TRUE(layoutInCopy);
    const QList<ATask*> subtasksInCopy = layoutInCopy->sortedSubtasks(DataFilter::unfiltered());
    const struct {
        const char* copy;
        ATask* task;
    } cases[] = {
        {"a copied task", model->duplicateTask(layout)},
        {"a copied item", model->duplicateTask(logo)},
        {"the item of a copied record",
         model->duplicateRecord(static_cast<ATaskRecord*>(logo->toMany(QStringLiteral("records")).first()))
             ->relatedTask()},
        {"a task of a copied project", layoutInCopy},
        {"a sub-task of a copied project", subtasksInCopy.value(0)},
        {"another sub-task of a copied project", subtasksInCopy.value(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy);
        ASSERT_TRUE(c.task);
        EXPECT_EQ(c.task->source(), int(SourceType::team));
        EXPECT_EQ(c.task->roundedTimeSpent(DataFilter::unfiltered()), 0);
    }
}

TEST_F(DataModelDuplicatesTest, RecordCopiesAreUnbilledAndAnAbsenceKeepsEveryValue) {
    ATaskRecord* copy = model->duplicateRecord(entry);
    EXPECT_EQ(copy->relatedTask(), layout);
    EXPECT_EQ(copy->billingState(), 0);
    EXPECT_EQ(copy->timeEnd(), at(2024, 3, 20, 13));
    EXPECT_NE(copy->uniqueID(), entry->uniqueID());
    EXPECT_EQ(layout->roundedTimeSpent(DataFilter()), 7200);

    auto* itemRecord = static_cast<ATaskRecord*>(logo->toMany(QStringLiteral("records")).first());
    itemRecord->setValue(QStringLiteral("billingState"), int(TaskRecordBillingState::paid));
    ATaskRecord* itemCopy = model->duplicateRecord(itemRecord);
    ATask* newItem = itemCopy->relatedTask();
    EXPECT_NE(newItem, logo);
    EXPECT_EQ(newItem->relatedTask(), items);
    EXPECT_EQ(newItem->doubleValue(QStringLiteral("fixedRate")), 40.0);
    EXPECT_EQ(itemCopy->billingState(), 0);

    auto* absence = createNewEntity<NonWorkingRecord>(*view);
    absence->setValue(QStringLiteral("timeEnd"), at(2024, 3, 22, 18));
    absence->setValue(QStringLiteral("userID"), QStringLiteral("m-2"));
    absence->setValue(QStringLiteral("billingState"), 1);
    absence->setValue(QStringLiteral("subtype"), 1);
    ATaskRecord* absenceCopy = model->duplicateRecord(absence);
    EXPECT_EQ(absenceCopy->attributeValues({QStringLiteral("uniqueID")}),
              absence->attributeValues({QStringLiteral("uniqueID")}));
    EXPECT_NE(absenceCopy->uniqueID(), absence->uniqueID());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DataModelDuplicatesTest, ACopyOfARunningEntryHoldsItsTimeSoFarAndLeavesOneTimer) {
    TimedTaskRecord* running = model->createTimedTaskRecord(sketch);
    running->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 10));

    ATaskRecord* copy = model->duplicateRecord(running);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->timeStart(), at(2024, 3, 20, 10));
    EXPECT_EQ(copy->timeEnd(), at(2024, 3, 20, 12)) << "the copy ends at the moment of copying";
    EXPECT_EQ(model->runningRecords(TaskType::all), QList<ATaskRecord*>{running});
    EXPECT_EQ(sketch->roundedTimeSpent(DataFilter()), 2 * 7200) << "both the timer and its copy count";
}

// A running entry whose start was set ahead of the clock has run for no time yet: its copy
// ends at its start, never before it.
TEST_F(DataModelDuplicatesTest, ACopyOfARunningEntryThatStartsAheadEndsAtItsStart) {
    TimedTaskRecord* running = model->createTimedTaskRecord(sketch);
    running->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 12, 30));
    const double before = sketch->roundedTimeSpent(DataFilter());

    ATaskRecord* copy = model->duplicateRecord(running);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->timeStart(), at(2024, 3, 20, 12, 30));
    EXPECT_EQ(copy->timeEnd(), at(2024, 3, 20, 12, 30));
    EXPECT_EQ(copy->duration(), 0);
    EXPECT_EQ(sketch->roundedTimeSpent(DataFilter()), before)
        << "the copy takes nothing off the task's total";
}

TEST_F(DataModelDuplicatesTest, ACopiedSubTaskStaysBesideItsOriginalInTheCustomOrder) {
    Preferences::fetch(*view)->setValue(QStringLiteral("sortOption"), int(ProjectSortOption::custom));
    design->setCompleted(false);
    model->createTimedSubTask(layout, QStringLiteral("Bind"));
    qint64 sortIndex = 2;
    for (ATask* subtask : layout->sortedSubtasks(DataFilter::unfiltered()))
        subtask->setValue(QStringLiteral("sortIndex"), sortIndex += 2);
    model->applySortOrder();
    const QList<ATask*> subtasks = layout->sortedSubtasks(DataFilter::unfiltered());
    ASSERT_EQ(names(subtasks), (QStringList{"Sketch", "Print", "Bind"}));

    model->duplicateTask(subtasks[1]);
    EXPECT_EQ(names(layout->sortedSubtasks(DataFilter::unfiltered())).join(u',').toStdString(),
              "Sketch,Print (1),Print,Bind");
}
