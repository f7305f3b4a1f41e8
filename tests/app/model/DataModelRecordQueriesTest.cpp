#include "DataModelFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

// Web (local) with Design (sub-task Sketch) and the not billable Admin; Shared (team) with
// Review (assigned to the signed-in member) and Other. Records are named by their notes.
class DataModelRecordQueriesTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        web = model->createProject(SourceType::local);
        web->setValue(QStringLiteral("name"), QStringLiteral("Web"));
        design = timed(web, "Design");
        sketch = model->createTimedSubTask(design, QStringLiteral("Sketch"));
        admin = timed(web, "Admin");
        admin->setValue(QStringLiteral("billable"), false);
        shared = model->createProject(SourceType::team);
        shared->setValue(QStringLiteral("name"), QStringLiteral("Work shared"));
        review = timed(shared, "Review");
        other = timed(shared, "Other");
        model->applySortOrder();
    }
    void TearDown() override {
        model->teamSession().setMember(std::nullopt);
        DataModelFixture::TearDown();
    }

    TimedTask* timed(Project* project, const char* name) {
        auto* task = static_cast<TimedTask*>(model->createTask(project, TaskType::timed));
        task->setValue(QStringLiteral("name"), QLatin1String(name));
        return task;
    }

    TimedTaskRecord* entry(ATask* task, const char* note, const QDateTime& start,
                           std::optional<qint64> seconds = 3600,
                           const QString& user = QStringLiteral("ID_LOCAL_USER"), int billing = 0) {
        auto* record = model->createTimedTaskRecord(static_cast<TimedTask*>(task));
        record->setValue(QStringLiteral("note"), QLatin1String(note));
        record->setValue(QStringLiteral("userID"), user);
        record->setValue(QStringLiteral("billingState"), billing);
        record->setValue(QStringLiteral("timeStart"), start);
        if (seconds)
            record->setValue(QStringLiteral("timeEnd"), start.addSecs(*seconds));
        return record;
    }

    Project* web = nullptr;
    Project* shared = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    TimedTask* admin = nullptr;
    TimedTask* review = nullptr;
    TimedTask* other = nullptr;
};

TEST_F(DataModelRecordQueriesTest, RecordsByPeriodTaskMemberAndBillingState) {
    const QDateTime from = at(2024, 3, 18);
    const QDateTime to = at(2024, 3, 19, 23, 59, 59);
    entry(design, "before", from.addSecs(-1));
    entry(design, "first", from);
    entry(sketch, "sketch", at(2024, 3, 18, 10), 3600, QStringLiteral("ID_LOCAL_USER"), 1);
    entry(admin, "admin call", at(2024, 3, 18, 11));
    entry(review, "review", at(2024, 3, 19, 9), 3600, QStringLiteral("m-2"), 2);
    entry(other, "other", at(2024, 3, 19, 9), 1800);
    entry(design, "last", to, std::nullopt);
    entry(design, "after", to.addSecs(1));
    auto* absence = createNewEntity<NonWorkingRecord>(*view);
    absence->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 12));

    auto query = [&] {
        DataModel::RecordQuery made;
        made.from = from;
        made.to = to;
        return made;
    };
    DataModel::RecordQuery emptyIDs = query();
    emptyIDs.taskIDs = {};
    DataModel::RecordQuery unknownID = query();
    unknownID.taskIDs = {QStringLiteral("no such task")};
    DataModel::RecordQuery byParent = query();
    byParent.parents = {design};
    DataModel::RecordQuery byMember = query();
    byMember.userID = QStringLiteral("m-2");
    DataModel::RecordQuery billed = query();
    billed.billingState = TaskRecordBillingState::billed;
    DataModel::RecordQuery notBillable = query();
    notBillable.billable = false;
    DataModel::RecordQuery searched = query();
    searched.searchTerm = QStringLiteral("CALL");
    DataModel::RecordQuery newestFirst = query();
    newestFirst.ascending = false;
    newestFirst.limit = 2;
    DataModel::RecordQuery scoped = query();
    scoped.teamScoped = true;
    const struct {
        const char* name;
        DataModel::RecordQuery query;
        QStringList expected;
    } cases[] = {
        // Both bounds count; the same start orders by end, then by the task's outline place.
        {"the period", query(), {"first", "sketch", "admin call", "other", "review", "last"}},
        {"an empty task list does not restrict",
         emptyIDs,
         {"first", "sketch", "admin call", "other", "review", "last"}},
        {"an unknown task finds nothing", unknownID, {}},
        {"a task with its sub-tasks", byParent, {"first", "sketch", "last"}},
        {"a member", byMember, {"review"}},
        {"billed", billed, {"sketch"}},
        {"not billable", notBillable, {"admin call"}},
        {"a note, any letter case", searched, {"admin call"}},
        {"newest first, two", newestFirst, {"last", "review"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(model->records(c.query), "note"), c.expected);
    }

    // Scoped to the team: team records only on assigned tasks or never synced.
    for (ManagedObject* record : review->toMany(QStringLiteral("records")))
        record->setValue(QStringLiteral("revision"), 4);
    for (ManagedObject* record : other->toMany(QStringLiteral("records")))
        record->setValue(QStringLiteral("revision"), 4);
    model->teamSession().setMember(
        TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"), QStringLiteral("Ada"),
                   QStringLiteral("ada@example.org"), TeamMember::ActiveState::active, TeamMember::Role::user,
                   std::nullopt, {review->uniqueID()}, QString(), true, QString()));
    EXPECT_EQ(names(model->records(scoped), "note"),
              (QStringList{"first", "sketch", "admin call", "review", "last"}));

    // Records of a task, parent task or project that is not live never show.
    shared->setValue(QStringLiteral("revision"), -1);
    design->setValue(QStringLiteral("revision"), -1);
    EXPECT_EQ(names(model->records(query()), "note"), (QStringList{"admin call"}));
}

TEST_F(DataModelRecordQueriesTest, RunningRecordsAndTheLastTrackedTaskAreTheLocalUsers) {
    EXPECT_EQ(model->lastTrackedTask(TaskType::all), nullptr);
    entry(design, "old", at(2024, 2, 1, 9));
    EXPECT_EQ(model->lastTrackedTask(TaskType::all), nullptr);

    entry(admin, "since eight", at(2024, 3, 20, 8), std::nullopt);
    entry(sketch, "since seven", at(2024, 3, 20, 7), std::nullopt);
    entry(review, "member's", at(2024, 3, 20, 6), std::nullopt, QStringLiteral("m-2"));
    entry(design, "done", at(2024, 3, 20, 9), 600);
    auto* group = static_cast<FixedRateTask*>(model->createTask(web, TaskType::fixedRate));
    model->createFixedRateSubTask(group, QStringLiteral("Logo"));

    EXPECT_EQ(names(model->runningRecords(TaskType::all), "note"),
              (QStringList{"since seven", "since eight"}));
    EXPECT_EQ(names(model->runningRecords(TaskType::timed), "note"),
              (QStringList{"since seven", "since eight"}));
    EXPECT_TRUE(model->runningRecords(TaskType::fixedRate).isEmpty());
    EXPECT_TRUE(model->runningRecords(TaskType::mileage).isEmpty());
    // A fixed-rate item is booked now, so it is the latest of all kinds.
    EXPECT_EQ(model->lastTrackedTask(TaskType::timed), design);
    sketch->setValue(QStringLiteral("revision"), -1);
    EXPECT_EQ(names(model->runningRecords(TaskType::all), "note"), QStringList{"since eight"});
}

TEST_F(DataModelRecordQueriesTest, RecentTasksAreOpenTasksWithoutSubtasksInOutlineOrder) {
    for (int i = 0; i < 3; ++i)
        entry(admin, "again", at(2024, 3, 19, 9 + i));
    entry(design, "parent", at(2024, 3, 19, 8));
    entry(sketch, "sub-task", at(2024, 3, 18, 8));
    entry(review, "team", at(2024, 3, 17, 8));
    entry(other, "completed", at(2024, 3, 17, 9));
    other->setCompleted(true);
    entry(review, "member's", at(2024, 3, 19, 9), 3600, QStringLiteral("m-2"));
    auto* group = static_cast<FixedRateTask*>(model->createTask(web, TaskType::fixedRate));
    model->createFixedRateSubTask(group, QStringLiteral("Logo"));
    model->applySortOrder();

    const QStringList outline = names(model->recentTasks(TaskType::all, 20, 30));
    EXPECT_EQ(outline, (QStringList{"Admin", "Sketch", "Review"}));

    // Fewer tracked than asked for: the newest created open tasks fill up.
    Clock::advanceForTesting(60);
    timed(web, "Fresh");
    EXPECT_TRUE(names(model->recentTasks(TaskType::all, 20, 30)).contains(QStringLiteral("Fresh")));
    EXPECT_EQ(names(model->recentTasks(TaskType::timed, 1, 30)), QStringList{"Admin"});
    EXPECT_TRUE(model->recentTasks(TaskType::all, 0, 30).isEmpty());

    // A task whose project is marked deleted never appears.
    shared->setValue(QStringLiteral("revision"), -1);
    EXPECT_FALSE(names(model->recentTasks(TaskType::all, 20, 30)).contains(QStringLiteral("Review")));
}

TEST_F(DataModelRecordQueriesTest, AbsencesThatOverlapThePeriod) {
    auto absence = [&](const char* note, const QDateTime& start, const QDateTime& end, const QString& user) {
        auto* record = createNewEntity<NonWorkingRecord>(*view);
        record->setValue(QStringLiteral("note"), QLatin1String(note));
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end);
        record->setValue(QStringLiteral("userID"), user);
    };
    absence("week of m-2", at(2024, 3, 18), at(2024, 3, 22, 23, 59, 59), QStringLiteral("m-2"));
    absence("holiday", at(2024, 3, 29), at(2024, 3, 29, 23, 59, 59), QStringLiteral("ALL_USERS"));
    absence("mine", at(2024, 3, 20), at(2024, 3, 20, 23, 59, 59), QStringLiteral("ID_LOCAL_USER"));
    absence("earlier", at(2024, 3, 11), at(2024, 3, 15, 23, 59, 59), QStringLiteral("m-2"));

    const QDateTime wednesday = at(2024, 3, 20);
    const QDateTime end = at(2024, 3, 31, 23, 59, 59);
    EXPECT_EQ(names(model->nonWorkingRecords(wednesday, end, {}), "note"),
              (QStringList{"week of m-2", "mine", "holiday"}));
    EXPECT_EQ(names(model->nonWorkingRecords(wednesday, end, {QStringLiteral("m-2")}), "note"),
              (QStringList{"week of m-2", "holiday"}));
    EXPECT_EQ(names(model->nonWorkingRecords(wednesday, end, {QStringLiteral("m-9")}), "note"),
              (QStringList{"holiday"}));
    EXPECT_EQ(names(model->nonWorkingRecords(wednesday, end, {}, QStringLiteral("HOLI")), "note"),
              (QStringList{"holiday"}));
    // A period that only touches the last second of a record still overlaps it.
    EXPECT_EQ(names(model->nonWorkingRecords(at(2024, 3, 15, 23, 59, 59), at(2024, 3, 17), {}), "note"),
              (QStringList{"earlier"}));
}
