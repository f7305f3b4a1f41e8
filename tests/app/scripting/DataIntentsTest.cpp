#include "IntentsFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/scripting/intents/WorkingHoursIntents.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "objectstore/TestModel.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <gtest/gtest.h>

#include <limits>

class DataIntentsTest : public IntentsFixture {
protected:
    void saveAll() {
        bool saved = false;
        world->model().coreDataCoordinator().save([&] { saved = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return saved; }));
    }
    void signInAsMember() {
        world->teamSession().setMember(TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"),
                                                  QStringLiteral("Kim"), QStringLiteral("kim@example.com"),
                                                  TeamMember::ActiveState::active, TeamMember::Role::user,
                                                  std::nullopt, {}, {}, true, {}));
    }
    static TeamMember member(const char* id, const char* name, const char* email, bool isMe,
                             TeamMember::Role role = TeamMember::Role::user) {
        return TeamMember(QLatin1String(id), QStringLiteral("t-1"), QLatin1String(name), QLatin1String(email),
                          TeamMember::ActiveState::active, role, std::nullopt, {}, {}, isMe, {});
    }
    // Signed in as an administrator whose member list is fresh, so no intent asks the server.
    void signInAsAdministrator() {
        const TeamMember me = member("m-1", "Kim", "kim@example.com", true, TeamMember::Role::admin);
        world->teamSession().setMember(me);
        world->membersModel().setMembers({me});
        world->membersModel().setLastRefreshDate(Clock::now());
    }
    template <class Entity> Entity* made(const Answer& answer, const char* key) {
        return fetch<Entity>(*world->model().coreDataCoordinator().context(),
                             answer.values.value(QLatin1String(key)).toMap().value("id").toString());
    }
};

TEST_F(DataIntentsTest, addTimeAndAddNoteWriteRecords) {
    TimedSubTask* write = world->model().createTimedSubTask(design, QStringLiteral("Write"));
    const auto addTime = [&](const QString& taskID, const QString& from, const QString& to) {
        return handle(QStringLiteral("AddTime"), {{"taskID", taskID}, {"from", from}, {"to", to}});
    };
    const Answer onSubtask = addTime(write->uniqueID(), "2024-03-20T09:00:00", "2024-03-20T10:30:00");
    EXPECT_EQ(onSubtask.code, IntentCode::success);
    EXPECT_EQ(onSubtask.values.value("timeEntry").toMap().value("taskID"), write->uniqueID());
    EXPECT_EQ(write->toMany(QStringLiteral("records")).size(), 1);
    const Answer trip = addTime(trips->uniqueID(), "2024-03-20T09:00:00+01:00", "2024-03-20T09:30:00+01:00");
    EXPECT_EQ(trip.values.value("timeEntry").toMap().value("type"), int(SiriTaskType::mileage));
    // A record that would end before it starts, and a fixed-rate task, are refused.
    EXPECT_EQ(addTime(design->uniqueID(), "2024-03-20T10:00:00", "2024-03-20T09:00:00").code,
              IntentCode::failure);
    EXPECT_EQ(addTime(expenses->uniqueID(), "2024-03-20T09:00:00", "2024-03-20T10:00:00").code,
              IntentCode::failure);
    EXPECT_EQ(design->toMany(QStringLiteral("records")).size(), 0);

    EXPECT_EQ(handle(QStringLiteral("AddNote"), {{"note", "Call client"}}).code,
              IntentCode::failureNoRunningTimer);
    // The parent has a sub-task now, so the sub-task's timer runs.
    ATaskRecord* running = world->timeTracker().start(write);
    ASSERT_NE(running, nullptr);
    running->setValue(QStringLiteral("note"), QStringLiteral("Draft"));
    const Answer noted = handle(QStringLiteral("AddNote"), {{"note", "Call client"}});
    EXPECT_EQ(noted.code, IntentCode::success);
    EXPECT_EQ(running->stringValue(QStringLiteral("note")), QStringLiteral("Draft\nCall client"));
    EXPECT_EQ(handle(QStringLiteral("AddNote")).code, IntentCode::failure);
}

TEST_F(DataIntentsTest, setTaskValuesChangesOneValueOrFails) {
    FixedRateSubTask* taxi = world->model().createFixedRateSubTask(expenses, QStringLiteral("Taxi"));
    design->setValue(QStringLiteral("hourlyRate"), 100.0);
    struct Case {
        const char* name;
        ATask* task;
        QVariantMap parameters;
        int code;
        QString key;
        QVariant stored;
    };
    const Case cases[] = {
        {"budget at the task's rate",
         design,
         {{"detail", 7}, {"plannedBudget", 500}},
         4,
         "plannedDuration",
         18000.0},
        {"rounding method down", design, {{"detail", 9}, {"roundingMethod", 3}}, 4, "roundingMethod", 0},
        {"rounding minutes", design, {{"detail", 10}, {"roundingMinutes", 15}}, 4, "roundingMinutes", 15},
        {"rounding below a minute",
         design,
         {{"detail", 10}, {"roundingMinutes", 0}},
         5,
         "roundingMinutes",
         15},
        {"negative rate kept", design, {{"detail", 5}, {"hourlyRate", -20}}, 4, "hourlyRate", -20.0},
        {"budget at rate 0", design, {{"detail", 7}, {"plannedBudget", 900}}, 5, "plannedDuration", 18000.0},
        {"price of an item", taxi, {{"detail", 12}, {"price", 35.5}}, 4, "fixedRate", 35.5},
        {"price of a group changes nothing",
         expenses,
         {{"detail", 12}, {"price", 10}},
         5,
         "fixedRate",
         QVariant()},
        {"kilometre rate of a timed task",
         design,
         {{"detail", 14}, {"kilometerRate", 1}},
         5,
         "kilometerRate",
         QVariant()},
        {"no detail", design, {{"detail", 0}}, 5, "name", "Design"},
        {"name", design, {{"detail", 1}, {"name", "Layout"}}, 4, "name", "Layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (QLatin1String(c.name) == QLatin1String("budget at rate 0"))
            design->setValue(QStringLiteral("hourlyRate"), 0.0);
        QVariantMap parameters = c.parameters;
        parameters.insert("taskID", c.task->uniqueID());
        const Answer answer = handle(QStringLiteral("SetTaskValues"), parameters);
        EXPECT_EQ(answer.code, c.code) << answer.values.value("message").toString().toStdString();
        if (c.stored.isValid()) {
            EXPECT_EQ(c.task->value(c.key), c.stored);
        }
        if (c.code == IntentCode::success) {
            EXPECT_EQ(answer.values.value("detail"), parameters.value("detail"));
        }
    }
    // The identifier wins: an unknown one fails although the object exists.
    EXPECT_EQ(handle(QStringLiteral("SetTaskValues"),
                     {{"taskID", "gone"}, {"task", design->uniqueID()}, {"detail", 1}, {"name", "X"}})
                  .code,
              IntentCode::failure);
    EXPECT_EQ(design->name(), QStringLiteral("Layout"));
}

TEST_F(DataIntentsTest, numbersOutsideTheirFieldsRangeAreRefused) {
    FixedRateSubTask* taxi = world->model().createFixedRateSubTask(expenses, QStringLiteral("Taxi"));
    ATaskRecord* trip = addRecord(trips, at(20, 9), at(20, 10));
    struct Case {
        const char* name;
        QString intent;
        QString idName;
        ManagedObject* object;
        QVariantMap parameters;
        QString key;
        int code;
    };
    const Case cases[] = {
        {"a task's rounding step beyond a day",
         "SetTaskValues",
         "taskID",
         design,
         {{"detail", 10}, {"roundingMinutes", std::numeric_limits<qint64>::max()}},
         "roundingMinutes",
         IntentCode::failure},
        {"a project's rounding step beyond a day",
         "SetProjectValues",
         "projectID",
         website,
         {{"detail", 10}, {"roundingMinutes", 100000}},
         "roundingMinutes",
         IntentCode::failure},
        {"an hourly rate of 1e308",
         "SetTaskValues",
         "taskID",
         design,
         {{"detail", 5}, {"hourlyRate", 1e308}},
         "hourlyRate",
         IntentCode::failure},
        {"a planned time of 1e308",
         "SetTaskValues",
         "taskID",
         design,
         {{"detail", 6}, {"plannedDuration", 1e308}},
         "plannedDuration",
         IntentCode::failure},
        {"a budget that comes to 1e21 seconds",
         "SetTaskValues",
         "taskID",
         design,
         {{"detail", 7}, {"plannedBudget", 1e9}},
         "plannedDuration",
         IntentCode::failure},
        {"a price of 1e308",
         "SetTaskValues",
         "taskID",
         taxi,
         {{"detail", 12}, {"price", 1e308}},
         "fixedRate",
         IntentCode::failure},
        {"a quantity of -1e308",
         "SetTaskValues",
         "taskID",
         taxi,
         {{"detail", 13}, {"quantity", -1e308}},
         "quantity",
         IntentCode::failure},
        {"a project's budget of 1e308",
         "SetProjectValues",
         "projectID",
         website,
         {{"detail", 7}, {"plannedBudget", 1e308}},
         "plannedBudget",
         IntentCode::failure},
        {"a trip of 1e300 metres",
         "SetTimeEntryValues",
         "timeEntryID",
         trip,
         {{"detail", 4}, {"traveledDistance", 1e300}},
         "traveledDistance",
         IntentCode::failure},
        {"a quantity of -3",
         "SetTaskValues",
         "taskID",
         taxi,
         {{"detail", 13}, {"quantity", -3}},
         "quantity",
         IntentCode::success},
        {"a rounding step of a day",
         "SetTaskValues",
         "taskID",
         design,
         {{"detail", 10}, {"roundingMinutes", 1440}},
         "roundingMinutes",
         IntentCode::success},
    };
    design->setValue(QStringLiteral("hourlyRate"), 1e-9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant before = c.object->value(c.key);
        QVariantMap parameters = c.parameters;
        parameters.insert(c.idName, c.object->value(QStringLiteral("uniqueID")));
        const Answer answer = handle(c.intent, parameters);
        EXPECT_EQ(answer.code, c.code) << answer.values.value("message").toString().toStdString();
        if (c.code == IntentCode::failure) {
            EXPECT_FALSE(answer.values.value("message").toString().isEmpty());
            EXPECT_EQ(c.object->value(c.key), before);
        }
    }
}

TEST_F(DataIntentsTest, aMissingValueIsAnErrorAndChangesNothing) {
    Project* archive = world->model().createProject(SourceType::local);
    archive->setCompleted(true);
    // Apart from the outline's: an archived category's projects count as archived too.
    ProjectCategory* old = world->model().createCategory(QStringLiteral("Old"), SourceType::local);
    old->setCompleted(true);
    trips->setCompleted(true);
    const QDateTime due(QDate(2024, 4, 1), QTime(0, 0));
    website->setValue(QStringLiteral("dueDate"), due);
    design->setValue(QStringLiteral("dueDate"), due);
    ATaskRecord* record = addRecord(design, at(20, 9), at(20, 10));
    record->setValue(QStringLiteral("note"), QStringLiteral("Draft"));
    ATaskRecord* trip =
        addRecord(world->model().createTask(website, TaskType::mileage), at(20, 9), at(20, 10));
    trip->setValue(QStringLiteral("traveledDistance"), 3000.0);
    struct Case {
        const char* name;
        QString intent;
        QVariantMap parameters;
    };
    const Case cases[] = {
        {"a category's archived state",
         "SetCategoryValues",
         {{"categoryID", old->uniqueID()}, {"detail", 1}}},
        {"a project's archived state",
         "SetProjectValues",
         {{"projectID", archive->uniqueID()}, {"detail", 2}}},
        {"a project's due date", "SetProjectValues", {{"projectID", website->uniqueID()}, {"detail", 3}}},
        {"a task's completion", "SetTaskValues", {{"taskID", trips->uniqueID()}, {"detail", 2}}},
        {"a task's due date", "SetTaskValues", {{"taskID", design->uniqueID()}, {"detail", 3}}},
        {"a record's note", "SetTimeEntryValues", {{"timeEntryID", record->uniqueID()}, {"detail", 3}}},
        {"a trip's distance", "SetTimeEntryValues", {{"timeEntryID", trip->uniqueID()}, {"detail", 4}}},
        {"a new task's name", "AddTask", {{"projectID", website->uniqueID()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = handle(c.intent, c.parameters);
        EXPECT_EQ(answer.code, IntentCode::failure);
        EXPECT_TRUE(answer.values.value("message").toString().contains(QStringLiteral("missing")))
            << answer.values.value("message").toString().toStdString();
    }
    EXPECT_TRUE(old->isCompleted());
    EXPECT_TRUE(archive->isCompleted());
    EXPECT_TRUE(trips->isCompleted());
    EXPECT_EQ(website->value(QStringLiteral("dueDate")).toDateTime(), due);
    EXPECT_EQ(design->value(QStringLiteral("dueDate")).toDateTime(), due);
    EXPECT_EQ(record->stringValue(QStringLiteral("note")), QStringLiteral("Draft"));
    EXPECT_EQ(trip->doubleValue(QStringLiteral("traveledDistance")), 3000.0);
    EXPECT_EQ(website->sortedTasks(DataFilter::unfiltered()).size(), 4);
    // An empty date clears it.
    EXPECT_EQ(handle(QStringLiteral("SetTaskValues"),
                     {{"taskID", design->uniqueID()}, {"detail", 3}, {"dueDate", ""}})
                  .code,
              IntentCode::success);
    EXPECT_TRUE(design->value(QStringLiteral("dueDate")).isNull());
}

TEST_F(DataIntentsTest, recordsNeverEndBeforeTheyStartNorBecomeTimersAgain) {
    ATaskRecord* record = addRecord(design, at(20, 9), at(20, 10));
    const auto set = [&](const QVariantMap& parameters) {
        QVariantMap all = parameters;
        all.insert("timeEntryID", record->uniqueID());
        return handle(QStringLiteral("SetTimeEntryValues"), all).code;
    };
    EXPECT_EQ(set({{"detail", 2}, {"endTime", "2024-03-20T08:00:00"}}), IntentCode::failure);
    EXPECT_EQ(set({{"detail", 1}, {"startTime", "2024-03-20T11:00:00"}}), IntentCode::failure);
    EXPECT_EQ(set({{"detail", 2}}), IntentCode::failure);
    EXPECT_EQ(record->timeEnd(), at(20, 10));
    EXPECT_EQ(set({{"detail", 2}, {"endTime", "2024-03-20T11:00:00"}}), IntentCode::success);
    EXPECT_EQ(record->timeEnd(), at(20, 11));
    EXPECT_EQ(set({{"detail", 4}, {"traveledDistance", 3000}}), IntentCode::failure);
    ATaskRecord* trip = addRecord(trips, at(20, 9), at(20, 10));
    EXPECT_EQ(handle(QStringLiteral("SetTimeEntryValues"),
                     {{"timeEntryID", trip->uniqueID()},
                      {"detail", 4},
                      {"traveledDistance", QVariantMap{{"value", 3}, {"unit", "km"}}}})
                  .code,
              IntentCode::success);
    EXPECT_EQ(trip->doubleValue(QStringLiteral("traveledDistance")), 3000.0);
}

// The window's rules: a member changes their own records on the team's tasks, not the
// team's projects and tasks.
TEST_F(DataIntentsTest, aMemberChangesTheirRecordsButNotTheTeamsData) {
    Project* shared = world->model().createProject(SourceType::team);
    shared->setValue(QStringLiteral("name"), QStringLiteral("Shared"));
    ATask* support = world->model().createTask(shared, TaskType::timed);
    support->setValue(QStringLiteral("name"), QStringLiteral("Support"));
    support->setValue(QStringLiteral("source"), int(SourceType::team));
    const auto teamRecord = [&](const std::optional<QDateTime>& end) {
        ATaskRecord* record = addRecord(support, at(20, 9), end);
        record->setValue(QStringLiteral("source"), int(SourceType::team));
        return record;
    };
    ATaskRecord* finished = teamRecord(at(20, 10));
    ATaskRecord* doomed = teamRecord(at(20, 11));
    ATaskRecord* running = teamRecord(std::nullopt);
    signInAsMember();

    EXPECT_EQ(handle(QStringLiteral("AddNote"), {{"note", "Call client"}}).code, IntentCode::success);
    EXPECT_EQ(running->stringValue(QStringLiteral("note")), QStringLiteral("Call client"));
    EXPECT_EQ(handle(QStringLiteral("SetTimeEntryValues"),
                     {{"timeEntryID", finished->uniqueID()}, {"detail", 3}, {"note", "Fixed"}})
                  .code,
              IntentCode::success);
    EXPECT_EQ(finished->stringValue(QStringLiteral("note")), QStringLiteral("Fixed"));
    const Answer deleted = handle(QStringLiteral("DeleteTimeEntries"), {{"timeEntries", doomed->uniqueID()}});
    EXPECT_EQ(deleted.values.value("totalCount").toInt(), 1);
    EXPECT_TRUE(doomed->isDeleted());

    EXPECT_EQ(handle(QStringLiteral("SetProjectValues"),
                     {{"projectID", shared->uniqueID()}, {"detail", 1}, {"name", "X"}})
                  .code,
              IntentCode::failure);
    EXPECT_EQ(shared->name(), QStringLiteral("Shared"));
    EXPECT_EQ(handle(QStringLiteral("SetTaskValues"),
                     {{"taskID", support->uniqueID()}, {"detail", 1}, {"name", "X"}})
                  .code,
              IntentCode::failure);
    EXPECT_EQ(support->name(), QStringLiteral("Support"));
    EXPECT_EQ(handle(QStringLiteral("AddTask"), {{"projectID", shared->uniqueID()}, {"name", "T"}}).code,
              IntentCode::failure);
    EXPECT_EQ(shared->sortedTasks(DataFilter::unfiltered()).size(), 1);
    // Local data stays the user's own.
    EXPECT_EQ(handle(QStringLiteral("SetProjectValues"),
                     {{"projectID", website->uniqueID()}, {"detail", 1}, {"name", "Web"}})
                  .code,
              IntentCode::success);
}

TEST_F(DataIntentsTest, aCompletedObjectIsReopenedButNotEdited) {
    design->setCompleted(true);
    const auto setTask = [&](const QVariantMap& parameters) {
        QVariantMap all = parameters;
        all.insert("taskID", design->uniqueID());
        return handle(QStringLiteral("SetTaskValues"), all).code;
    };
    EXPECT_EQ(setTask({{"detail", 1}, {"name", "Layout"}}), IntentCode::failure);
    EXPECT_EQ(design->name(), QStringLiteral("Design"));
    EXPECT_EQ(setTask({{"detail", 2}, {"completed", false}}), IntentCode::success);
    EXPECT_FALSE(design->isCompleted());
    EXPECT_EQ(setTask({{"detail", 1}, {"name", "Layout"}}), IntentCode::success);
}

TEST_F(DataIntentsTest, addTaskBuildsNoThirdLevel) {
    TimedSubTask* write = world->model().createTimedSubTask(design, QStringLiteral("Write"));
    const Answer deeper = handle(
        QStringLiteral("AddTask"),
        {{"projectID", website->uniqueID()}, {"task", write->uniqueID()}, {"type", 1}, {"name", "Draft"}});
    EXPECT_EQ(deeper.code, IntentCode::failure);
    EXPECT_TRUE(deeper.values.value("message").toString().contains(QStringLiteral("sub-task")));
    EXPECT_TRUE(write->toMany(QStringLiteral("subtasks")).isEmpty());
    const Answer beside = handle(
        QStringLiteral("AddTask"),
        {{"projectID", website->uniqueID()}, {"task", design->uniqueID()}, {"type", 1}, {"name", "Draft"}});
    EXPECT_EQ(beside.code, IntentCode::success);
    EXPECT_EQ(beside.values.value("task").toMap().value("displayString"), QStringLiteral("Design: Draft"));
}

TEST_F(DataIntentsTest, aFailedSaveIsAnsweredAsAFailure) {
    saveAll();
    ASSERT_TRUE(
        TestModel::refuseNewRows(world->model().coreDataCoordinator().storePath(), QStringLiteral("record")));
    const Answer answer = handle(
        QStringLiteral("AddTime"),
        {{"taskID", design->uniqueID()}, {"from", "2024-03-20T09:00:00"}, {"to", "2024-03-20T10:00:00"}});
    EXPECT_EQ(answer.code, IntentCode::failure);
    EXPECT_TRUE(answer.values.value("message").toString().contains(QStringLiteral("saved")));
}

TEST_F(DataIntentsTest, deleteCountsWhatItDeleted) {
    Project* second = world->model().createProject(SourceType::local);
    second->setToOne(QStringLiteral("relatedCategory"), clients);
    const Answer tasks =
        handle(QStringLiteral("DeleteData"),
               {{"tasks", QStringList{design->uniqueID(), "gone"}}, {"projects", website->uniqueID()}});
    EXPECT_EQ(tasks.values.value("totalCount").toInt(), 1);
    EXPECT_TRUE(design->isDeleted());
    EXPECT_FALSE(website->isDeleted());
    const Answer categories =
        handle(QStringLiteral("DeleteData"), {{"categories", clients->uniqueID() + ",gone"}});
    EXPECT_EQ(categories.values.value("totalCount").toInt(), 3);
    EXPECT_TRUE(clients->isDeleted());
    EXPECT_EQ(handle(QStringLiteral("DeleteTimeEntries")).code, IntentCode::failure);
}

TEST_F(DataIntentsTest, queriesFindNothingForUnknownScopesAndNeverDeletedObjects) {
    Project* placeholder = world->model().createProject(SourceType::local);
    placeholder->setValue(QStringLiteral("name"), QStringLiteral("Website placeholder"));
    placeholder->setValue(QStringLiteral("revision"), -1);
    addRecord(design, at(20, 9), at(20, 10));
    const auto total = [&](const QString& intent, const QVariantMap& parameters) {
        return handle(intent, parameters).values.value("totalCount").toInt();
    };
    EXPECT_EQ(total("GetProjects", {{"name", "web"}}), 1);
    EXPECT_EQ(total("GetProjects", {{"projectID", placeholder->uniqueID()}}), 0);
    EXPECT_EQ(total("GetProjects", {{"category", "gone"}}), 0);
    EXPECT_EQ(total("GetProjects", {{"category", clients->uniqueID()}}), 1);
    EXPECT_EQ(total("GetTasks", {{"project", website->uniqueID()}, {"type", 1}}), 1);
    EXPECT_EQ(total("GetTasks", {{"project", "gone"}}), 0);
    EXPECT_EQ(total("GetTimeEntries", {{"from", "2024-03-20"}, {"to", "2024-03-20"}}), 1);
    EXPECT_EQ(total("GetTimeEntries", {{"from", "2024-03-20"}, {"to", "2024-03-20"}, {"task", "gone"}}), 0);
    EXPECT_EQ(total("GetTimeEntries", {{"from", "2024-03-20"},
                                       {"to", "2024-03-20"},
                                       {"task", "gone"},
                                       {"project", website->uniqueID()}}),
              1);
    EXPECT_EQ(total("GetTimeEntries", {{"from", "2024-03-20"}, {"to", "2024-03-20"}, {"billingState", 3}}),
              0);
    EXPECT_EQ(total("GetCategories", {{"name", "design"}}), 1);
    EXPECT_EQ(total("GetCategories", {{"categoryID", "gone"}}), 0);
}

TEST_F(DataIntentsTest, workedHoursRoundToOneDecimalOverHalfOpenDays) {
    struct Case {
        double seconds;
        double hours;
    };
    for (const Case& c :
         {Case{5400, 1.5}, Case{4139, 1.1}, Case{28799, 8.0}, Case{179, 0.0}, Case{180, 0.1}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_DOUBLE_EQ(WorkedHoursIntentHandler::roundedHours(c.seconds), c.hours);
    }
    addRecord(design, at(20, 9), at(20, 10, 30));
    addRecord(design, at(19, 9), at(19, 10, 30));
    ATaskRecord* theirs = addRecord(design, at(20, 11), at(20, 12));
    theirs->setValue(QStringLiteral("userID"), QStringLiteral("m-7"));
    const Answer today = handle(QStringLiteral("WorkedHours"), {{"timeFrame", 1}});
    EXPECT_EQ(today.code, IntentCode::success);
    EXPECT_DOUBLE_EQ(today.values.value("hours").toDouble(), 1.5);
    EXPECT_EQ(today.values.value("timeFrame"), 1);
    const auto [from, to] = WorkedHoursIntentHandler::period(SiriTimeFrame::today, at(20, 12));
    EXPECT_EQ(from, at(20, 0));
    // Half a second before midnight belongs to the day.
    EXPECT_GT(to, QDateTime(QDate(2024, 3, 20), QTime(23, 59, 59, 500)));
    EXPECT_LT(to, at(21, 0));
    EXPECT_DOUBLE_EQ(
        handle(QStringLiteral("WorkedHours"), {{"timeFrame", 2}}).values.value("hours").toDouble(), 3.0);
    const Answer unset = handle(QStringLiteral("WorkedHours"));
    EXPECT_EQ(unset.values.value("hours").toDouble(), 0.0);
}

TEST_F(DataIntentsTest, todaysWorkingHoursSubtractOnlyTheLocalUsersAbsences) {
    ObjectContext* view = world->model().coreDataCoordinator().viewContext();
    Preferences::fetch(*view)->setValue(QStringLiteral("workingTimes"),
                                        QStringLiteral("0,28800,28800,28800,28800,28800,0"));
    const auto absence = [&](const QDateTime& start, const QDateTime& end, const QString& user) {
        ManagedObject* record = view->insertObject(NonWorkingRecord::entityName());
        record->setValue(QStringLiteral("timeStart"), start);
        record->setValue(QStringLiteral("timeEnd"), end);
        record->setValue(QStringLiteral("userID"), user);
    };
    EXPECT_DOUBLE_EQ(handle(QStringLiteral("GetTodaysWorkingHours")).values.value("hours").toDouble(), 8.0);
    absence(at(20, 8), at(20, 12), ATaskRecord::localUserID());
    absence(at(20, 0), QDateTime(QDate(2024, 3, 20), QTime(23, 59, 59)), QStringLiteral("m-2"));
    EXPECT_DOUBLE_EQ(handle(QStringLiteral("GetTodaysWorkingHours")).values.value("hours").toDouble(), 4.0);
}

TEST_F(DataIntentsTest, getTeamMembersFiltersByEmailElseByName) {
    world->membersModel().setMembers({member("m-1", "Kim", "kim@example.com", true),
                                      member("m-2", "Ann Lee", "ann@Example.com", false),
                                      member("m-3", "Joanna", "jo@example.org", false)});
    struct Case {
        const char* name;
        QVariantMap parameters;
        QStringList ids;
    };
    const Case cases[] = {
        {"the e-mail text in any case, the name ignored",
         {{"email", "EXAMPLE.COM"}, {"name", "Jo"}},
         {"m-1", "m-2"}},
        {"an empty e-mail text and a name", {{"email", ""}, {"name", "ANN"}}, {"m-2", "m-3"}},
        {"neither", {}, {"m-1", "m-2", "m-3"}},
        {"nobody", {{"name", "Zoe"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = handle(QStringLiteral("GetTeamMembers"), c.parameters);
        EXPECT_EQ(answer.code, IntentCode::success);
        QStringList ids;
        for (const QVariant& listed : answer.values.value("teamMembers").toList())
            ids.append(listed.toMap().value("id").toString());
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(answer.values.value("totalCount").toInt(), c.ids.size());
    }
    const QVariantMap me = handle(QStringLiteral("GetTeamMembers"), {{"name", "kim"}})
                               .values.value("teamMembers")
                               .toList()
                               .value(0)
                               .toMap();
    EXPECT_EQ(me.value("identifier"), ATaskRecord::localUserID());
    EXPECT_EQ(me.value("id"), QStringLiteral("m-1"));
    EXPECT_EQ(me.value("email"), QStringLiteral("kim@example.com"));
}

TEST_F(DataIntentsTest, addProjectTakesItsCategorysSourceAndColourElseTheUsers) {
    clients->setValue(QStringLiteral("color"), qint64(0x123456));
    EXPECT_EQ(handle(QStringLiteral("AddProject"), {{"categoryID", clients->uniqueID()}}).code,
              IntentCode::failure);
    const Answer unnamed = handle(QStringLiteral("AddProject"), {{"name", ""}});
    ASSERT_EQ(unnamed.code, IntentCode::success);
    ASSERT_NE(made<Project>(unnamed, "project"), nullptr);
    EXPECT_EQ(made<Project>(unnamed, "project")->name(), QString());
    EXPECT_EQ(made<Project>(unnamed, "project")->source(), int(SourceType::local));

    const Answer inClients =
        handle(QStringLiteral("AddProject"), {{"name", "Shop"}, {"categoryID", clients->uniqueID()}});
    Project* shop = made<Project>(inClients, "project");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->relatedCategory(), clients);
    EXPECT_EQ(shop->intValue(QStringLiteral("color")), 0x123456);
    EXPECT_EQ(inClients.values.value("project").toMap().value("categoryID"), clients->uniqueID());
    // The identifier wins: an unknown one leaves the project without a category.
    Project* loose =
        made<Project>(handle(QStringLiteral("AddProject"),
                             {{"name", "Loose"}, {"categoryID", "gone"}, {"category", clients->uniqueID()}}),
                      "project");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->relatedCategory(), nullptr);

    signInAsAdministrator();
    ProjectCategory* team = world->model().createCategory(QStringLiteral("Team"), SourceType::team);
    team->setValue(QStringLiteral("color"), qint64(0x654321));
    Project* own = made<Project>(handle(QStringLiteral("AddProject"), {{"name", "Own"}}), "project");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->source(), int(SourceType::team));
    Project* shared = made<Project>(
        handle(QStringLiteral("AddProject"), {{"name", "Shared"}, {"category", team->uniqueID()}}),
        "project");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->source(), int(SourceType::team));
    EXPECT_EQ(shared->relatedCategory(), team);
    EXPECT_EQ(shared->intValue(QStringLiteral("color")), 0x654321);
    Project* local = made<Project>(
        handle(QStringLiteral("AddProject"), {{"name", "Local"}, {"categoryID", clients->uniqueID()}}),
        "project");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->source(), int(SourceType::local));
}

TEST_F(DataIntentsTest, addTaskMakesTasksSubtasksAndExpenseGroupsByType) {
    struct Case {
        const char* name;
        QVariantMap parameters;
        int code;
        const char* parent; // the new object's parent task, "" for one in the project
        const char* kind;
        const char* displayString;
    };
    const Case cases[] = {
        {"no type", {}, IntentCode::success, "", "TimedTask", "New"},
        {"mileage", {{"type", 2}}, IntentCode::success, "", "MileageTask", "New"},
        {"a timed sub-task",
         {{"task", design->uniqueID()}, {"type", 1}},
         IntentCode::success,
         "Design",
         "TimedSubTask",
         "Design: New"},
        {"an item of a group",
         {{"task", expenses->uniqueID()}, {"type", 3}},
         IntentCode::success,
         "Expenses",
         "FixedRateSubTask",
         "Expenses: New"},
        {"an item of a new group",
         {{"type", 3}, {"expenseGroupName", "Travel"}},
         IntentCode::success,
         "Travel",
         "FixedRateSubTask",
         "Travel: New"},
        {"a parent that is gone",
         {{"task", "gone"}, {"type", 1}},
         IntentCode::success,
         "",
         "TimedTask",
         "New"},
        {"an item below a timed task",
         {{"task", design->uniqueID()}, {"type", 3}},
         IntentCode::failure,
         "",
         "",
         ""},
        {"a trip below a mileage task",
         {{"task", trips->uniqueID()}, {"type", 2}},
         IntentCode::failure,
         "",
         "",
         ""},
        {"a sub-task below a group",
         {{"task", expenses->uniqueID()}, {"type", 1}},
         IntentCode::failure,
         "",
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap parameters = c.parameters;
        parameters.insert("projectID", website->uniqueID());
        parameters.insert("name", "New");
        const qsizetype before = fetch<ATask>(*world->model().coreDataCoordinator().context(), std::nullopt,
                                              std::nullopt, std::nullopt)
                                     .size();
        const Answer answer = handle(QStringLiteral("AddTask"), parameters);
        ASSERT_EQ(answer.code, c.code);
        const qsizetype after = fetch<ATask>(*world->model().coreDataCoordinator().context(), std::nullopt,
                                             std::nullopt, std::nullopt)
                                    .size();
        if (c.code != IntentCode::success) {
            EXPECT_EQ(after, before);
            continue;
        }
        ATask* task = made<ATask>(answer, "task");
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->name(), QStringLiteral("New"));
        EXPECT_EQ(task->entity().name(), QLatin1String(c.kind));
        EXPECT_EQ(task->relatedTask() ? task->relatedTask()->name() : QString(), QLatin1String(c.parent));
        EXPECT_EQ(task->project(), website);
        EXPECT_EQ(answer.values.value("task").toMap().value("projectID"), website->uniqueID());
        EXPECT_EQ(answer.values.value("task").toMap().value("displayString"), QLatin1String(c.displayString));
    }
    // The identifier wins: an unknown one fails although the project exists.
    EXPECT_EQ(handle(QStringLiteral("AddTask"),
                     {{"projectID", "gone"}, {"project", website->uniqueID()}, {"name", "X"}})
                  .code,
              IntentCode::failure);
}

TEST_F(DataIntentsTest, setCategoryValuesArchivesReopensAndRenames) {
    clients->setValue(QStringLiteral("completedDate"), at(1, 9));
    const auto set = [&](const QVariantMap& parameters) {
        QVariantMap all = parameters;
        all.insert("categoryID", clients->uniqueID());
        return handle(QStringLiteral("SetCategoryValues"), all);
    };
    // Archiving an archived category archives it anew.
    const Answer archived = set({{"detail", 1}, {"archived", true}});
    EXPECT_EQ(archived.code, IntentCode::success);
    EXPECT_EQ(clients->value(QStringLiteral("completedDate")).toDateTime(), Clock::now());
    EXPECT_EQ(archived.values.value("detail"), 1);
    EXPECT_EQ(archived.values.value("category").toMap().value("archived"), true);
    EXPECT_EQ(set({{"detail", 1}, {"archived", false}}).code, IntentCode::success);
    EXPECT_TRUE(clients->value(QStringLiteral("completedDate")).isNull());
    EXPECT_EQ(set({{"detail", 2}, {"name", "Customers"}}).values.value("category").toMap().value("name"),
              QStringLiteral("Customers"));
    EXPECT_EQ(clients->name(), QStringLiteral("Customers"));
    // The identifier wins: an unknown one fails although the category exists.
    EXPECT_EQ(
        handle(QStringLiteral("SetCategoryValues"),
               {{"categoryID", "gone"}, {"category", clients->uniqueID()}, {"detail", 2}, {"name", "X"}})
            .code,
        IntentCode::failure);
    EXPECT_EQ(clients->name(), QStringLiteral("Customers"));
}

TEST_F(DataIntentsTest, setProjectValuesMovesAProjectOrTakesItOutOfItsCategory) {
    ProjectCategory* partners = world->model().createCategory(QStringLiteral("Partners"), SourceType::local);
    const auto setCategory = [&](const QString& category) {
        return handle(QStringLiteral("SetProjectValues"),
                      {{"projectID", website->uniqueID()}, {"detail", 5}, {"category", category}});
    };
    EXPECT_EQ(setCategory(partners->uniqueID()).code, IntentCode::success);
    EXPECT_EQ(website->relatedCategory(), partners);
    const Answer unknown = setCategory(QStringLiteral("gone"));
    EXPECT_EQ(unknown.code, IntentCode::success);
    EXPECT_EQ(website->relatedCategory(), nullptr);
    EXPECT_FALSE(unknown.values.value("project").toMap().contains("categoryID"));
}
