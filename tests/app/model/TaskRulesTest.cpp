#include "ModelFixture.h"

#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/RecurringPeriod.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"

#include "platform/objectstore/EntityDescription.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <functional>

// Edge rules of tasks: inheritance, the team figure, stale and stored caches, and how a
// project's changes reach its tasks.
using TaskRulesTest = ModelFixture;

TEST_F(TaskRulesTest, SettingsFollowTheProjectOrParentUntilSetOnTheTask) {
    // A project without a rounding method passes "down" on; a task on its own repairs to "nearest".
    auto* project = insert<Project>(QStringLiteral("P"));
    project->writeSilently([&] { project->setValue(QStringLiteral("roundingMethod"), QVariant()); });
    auto* task = insert<TimedTask>(QStringLiteral("T"));
    EXPECT_EQ(task->intValue(QStringLiteral("roundingMethod")), 1);
    task->setToOne(QStringLiteral("relatedProject"), project);
    EXPECT_EQ(task->intValue(QStringLiteral("roundingMethod"), -1), 0);
    EXPECT_EQ(task->modifierFlags(), 0);

    // Without project or parent there is nothing to differ from.
    auto* lone = insert<TimedTask>(QStringLiteral("L"));
    lone->setValue(QStringLiteral("hourlyRate"), 30.0);
    EXPECT_EQ(lone->modifierFlags(), 0);

    auto* empty = insert<Project>(QStringLiteral("E"));
    empty->setValue(QStringLiteral("roundingMinutes"), 15);
    EXPECT_EQ(empty->modifierFlags(), 8);

    project->setValue(QStringLiteral("defaultHourlyRate"), 80.0);
    task->setValue(QStringLiteral("hourlyRate"), 80.0);
    EXPECT_EQ(task->modifierFlags(), 0);
    task->setValue(QStringLiteral("hourlyRate"), 90.0);
    EXPECT_EQ(task->modifierFlags(), 1);
    // A rate of its own survives a move.
    auto* other = insert<Project>(QStringLiteral("O"));
    other->setValue(QStringLiteral("defaultHourlyRate"), 10.0);
    task->setToOne(QStringLiteral("relatedProject"), other);
    EXPECT_EQ(task->doubleValue(QStringLiteral("hourlyRate")), 90.0);

    auto* sub = insert<TimedSubTask>(QStringLiteral("S"));
    task->setValue(QStringLiteral("recurringPeriod"), 203);
    task->setValue(QStringLiteral("billable"), false);
    sub->setToOne(QStringLiteral("relatedTask"), task);
    EXPECT_EQ(sub->doubleValue(QStringLiteral("hourlyRate")), 90.0);
    EXPECT_EQ(sub->recurringPeriod(), 203);
    EXPECT_FALSE(sub->billable());
    EXPECT_EQ(sub->modifierFlags(), 0);
    task->setCompleted(true);
    EXPECT_TRUE(sub->isCompleted());
}

TEST_F(TaskRulesTest, ATeamTaskWithoutAdminRightsShowsTheServersTotalForTheOpenAndTheCurrentPeriod) {
    auto* task = insert<TimedTask>(QStringLiteral("T"));
    task->setValue(QStringLiteral("source"), 1);
    task->setValue(QStringLiteral("cachedTotal"), 7200.0);
    task->setValue(QStringLiteral("recurringPeriod"), 202);
    auto* rec = insert<TimedTaskRecord>();
    rec->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 11));
    rec->setToOne(QStringLiteral("relatedTask"), task);
    // No member is signed in: the server's figure plus the running hour.
    EXPECT_EQ(task->roundedTimeSpent(DataFilter::unfiltered()), 7200 + 3600);
    DataFilter week;
    week.dateRange = recurrenceInterval(Clock::now(), 0, *decodeRecurringPeriod(202));
    EXPECT_EQ(task->recurringPeriodTotal(week), 7200 + 3600);
    // A range one day longer is not the current period; there are no sub-tasks to add up.
    week.dateRange->to = week.dateRange->to.addDays(1);
    EXPECT_EQ(task->recurringPeriodTotal(week), 0);
}

TEST_F(TaskRulesTest, OnlyAnAdministratorSeesTheLocalSumOfATeamTask) {
    TeamSession session(UserDefaults(folder.filePath(QStringLiteral("defaults.ini"))));
    ModelEnvironment::setTeamSession(&session);
    struct SessionReset {
        ~SessionReset() { ModelEnvironment::setTeamSession(nullptr); }
    } reset;
    auto member = [](TeamMember::Role role) {
        return TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"), QStringLiteral("Ada"),
                          QStringLiteral("ada@example.org"), TeamMember::ActiveState::active, role,
                          std::nullopt, {}, QString(), true, QString());
    };
    DataFilter week;
    week.dateRange = recurrenceInterval(Clock::now(), 0, *decodeRecurringPeriod(202));
    // Half an hour finished this morning and a timer running since 11:00, one hour at noon.
    const double local = 1800 + 3600;
    const double server = 7200 + 3600;
    const struct {
        const char* name;
        std::optional<TeamMember::Role> role;
        int source;
        double cachedTotal;
        DataFilter filter;
        double expected;
    } cases[] = {
        {"signed out", std::nullopt, 1, 7200, DataFilter(), server},
        {"user", TeamMember::Role::user, 1, 7200, DataFilter(), server},
        {"user, current week", TeamMember::Role::user, 1, 7200, week, server},
        {"admin", TeamMember::Role::admin, 1, 7200, DataFilter(), local},
        {"admin, current week", TeamMember::Role::admin, 1, 7200, week, local},
        {"user, no server total", TeamMember::Role::user, 1, 0, DataFilter(), local},
        {"user, local task", TeamMember::Role::user, 0, 7200, DataFilter(), local},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.setMember(c.role ? std::optional<TeamMember>(member(*c.role)) : std::nullopt);
        auto* task = insert<TimedTask>(QStringLiteral("T"));
        task->setValue(QStringLiteral("source"), c.source);
        task->setValue(QStringLiteral("cachedTotal"), c.cachedTotal);
        task->setValue(QStringLiteral("recurringPeriod"), 202);
        auto* done = insert<TimedTaskRecord>();
        done->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 9));
        done->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 9, 30));
        done->setToOne(QStringLiteral("relatedTask"), task);
        auto* running = insert<TimedTaskRecord>();
        running->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 11));
        running->setToOne(QStringLiteral("relatedTask"), task);
        EXPECT_EQ(task->roundedTimeSpent(c.filter), c.expected);
    }
}

TEST_F(TaskRulesTest, TotalsCopiedOntoATaskWithoutRecordsAreStale) {
    auto* task = insert<TimedTask>(QStringLiteral("T"));
    auto* rec = insert<TimedTaskRecord>();
    rec->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
    rec->setToOne(QStringLiteral("relatedTask"), task);
    EXPECT_EQ(task->roundedTimeSpent(DataFilter::unfiltered()), 3600);
    // The copy received the stored sums but has no records of its own.
    auto* copy = insert<TimedTask>(QStringLiteral("C"));
    task->copyValues(copy, {QStringLiteral("uniqueID")});
    EXPECT_EQ(copy->roundedTimeSpent(DataFilter::unfiltered()), 0);
    EXPECT_EQ(copy->plannedDurationProgress(DataFilter::unfiltered()), 0);
}

// A category sums the stored totals of all its tasks and sub-tasks, read in another
// context: each counts only while its records are there, as when it is asked alone.
TEST_F(TaskRulesTest, ACategorysSumCountsStoredTotalsOnlyWhileTheirRecordsAreThere) {
    auto* category = insert<ProjectCategory>(QStringLiteral("C"));
    auto* project = insert<Project>(QStringLiteral("P"));
    project->setToOne(QStringLiteral("relatedCategory"), category);
    const auto task = [&](ATask* made, ManagedObject* parent, const char* relationship, int hours) {
        made->setToOne(QLatin1String(relationship), parent);
        for (int hour = 8; hour < 8 + hours; ++hour) {
            auto* record = insert<TimedTaskRecord>();
            record->setValue(QStringLiteral("timeStart"), at(2024, 3, 19, hour));
            record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, hour + 1));
            record->setToOne(QStringLiteral("relatedTask"), made);
        }
        return made;
    };
    ATask* kept = task(insert<TimedTask>(QStringLiteral("Kept")), project, "relatedProject", 2);
    ATask* parent = task(insert<TimedTask>(QStringLiteral("Parent")), project, "relatedProject", 0);
    task(insert<TimedSubTask>(QStringLiteral("Part")), parent, "relatedTask", 3);
    // The copy received the stored sums but has no records of its own.
    ATask* copy = task(insert<TimedTask>(QStringLiteral("Copy")), project, "relatedProject", 0);
    const DataFilter& all = DataFilter::unfiltered();
    EXPECT_EQ(category->roundedTimeSpent(all, false), 5 * 3600);
    kept->copyValues(copy, {QStringLiteral("uniqueID")});
    ASSERT_TRUE(view->save());

    ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
    auto* read = fetch<ProjectCategory>(reader, category->uniqueID());
    EXPECT_EQ(read->roundedTimeSpent(all, false), 5 * 3600);
    EXPECT_EQ(fetch<TimedTask>(reader, copy->uniqueID())->roundedTimeSpent(all), 0);
}

TEST_F(TaskRulesTest, AStoredCacheThatIsNotFreshIsRebuiltFromZero) {
    // An hour of the local user and another member's timer running since 11:00.
    auto* task = insert<TimedTask>(QStringLiteral("T"));
    auto* mine = insert<TimedTaskRecord>();
    mine->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 8));
    mine->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 9));
    mine->setToOne(QStringLiteral("relatedTask"), task);
    auto* theirs = insert<TimedTaskRecord>();
    theirs->setValue(QStringLiteral("userID"), QStringLiteral("m-2"));
    theirs->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 11));
    theirs->setToOne(QStringLiteral("relatedTask"), task);
    EXPECT_EQ(task->roundedTimeSpent(DataFilter::unfiltered()), 3600 + 3600);
    const QJsonObject fresh =
        QJsonDocument::fromJson(task->value(QStringLiteral("localCacheData")).toByteArray()).object();
    ASSERT_TRUE(view->save());

    const struct {
        const char* name;
        QJsonValue cacheFresh;
    } cases[] = {
        {"marked not fresh", QJsonValue(false)},
        {"without the mark", QJsonValue(QJsonValue::Undefined)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject stale = fresh;
        if (c.cacheFresh.isUndefined())
            stale.remove(QStringLiteral("cacheFresh"));
        else
            stale.insert(QStringLiteral("cacheFresh"), c.cacheFresh);
        ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
        auto* read = fetch<TimedTask>(reader, task->uniqueID());
        read->writeSilently(
            [&] { read->setValue(QStringLiteral("localCacheData"), QJsonDocument(stale).toJson()); });
        EXPECT_EQ(read->roundedTimeSpent(DataFilter::unfiltered()), 3600 + 3600);
        EXPECT_EQ(read->myRoundedTimeSpent(DataFilter::unfiltered()), 3600);
        const QJsonObject rebuilt =
            QJsonDocument::fromJson(read->value(QStringLiteral("localCacheData")).toByteArray()).object();
        EXPECT_EQ(QJsonDocument(rebuilt).toJson(QJsonDocument::Compact),
                  QJsonDocument(fresh).toJson(QJsonDocument::Compact));
    }
}

TEST_F(TaskRulesTest, AnotherContextReadsTheStoredCacheWithoutChangingAnything) {
    auto* task = insert<TimedTask>(QStringLiteral("T"));
    auto* rec = insert<TimedTaskRecord>();
    rec->setToOne(QStringLiteral("relatedTask"), task);
    EXPECT_TRUE(task->hasActiveRecord());
    ASSERT_TRUE(view->save());
    ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
    auto* read = fetch<TimedTask>(reader, task->uniqueID());
    EXPECT_TRUE(read->hasActiveRecord());
    Clock::setNowForTesting(at(2024, 3, 20, 13));
    EXPECT_EQ(read->roundedTimeSpent(DataFilter::unfiltered()), 3600);
    EXPECT_EQ(read->myRoundedTimeSpent(DataFilter::unfiltered()), 3600);
    EXPECT_FALSE(reader.hasChanges()) << "reading totals must not dirty the store";
}

TEST_F(TaskRulesTest, TotalsReadFromTheStoredCacheFollowChangesSavedByAnotherContext) {
    // Design: 15 and 30 minutes; Review: 15 minutes.
    auto* design = insert<TimedTask>(QStringLiteral("Design"));
    auto* review = insert<TimedTask>(QStringLiteral("Review"));
    auto record = [&](TimedTask* task, int hour, int minutes) {
        auto* made = insert<TimedTaskRecord>();
        made->setValue(QStringLiteral("timeStart"), at(2024, 3, 19, hour));
        made->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, hour, minutes));
        made->setToOne(QStringLiteral("relatedTask"), task);
        return made;
    };
    TimedTaskRecord* first = record(design, 8, 15);
    TimedTaskRecord* second = record(design, 9, 30);
    record(review, 10, 15);
    TimedTaskRecord* added = nullptr;

    const struct {
        const char* name;
        std::function<void()> change;
        double design;
        double review;
    } steps[] = {
        {"a record added", [&] { added = record(design, 11, 45); }, 90 * 60, 15 * 60},
        {"a record's end moved", [&] { first->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 8, 30)); },
         105 * 60, 15 * 60},
        {"a record moved to another task", [&] { second->setToOne(QStringLiteral("relatedTask"), review); },
         75 * 60, 45 * 60},
        {"a record deleted", [&] { view->deleteObject(added); }, 30 * 60, 45 * 60},
        {"the last record deleted", [&] { view->deleteObject(first); }, 0, 45 * 60},
    };
    const DataFilter& all = DataFilter::unfiltered();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // A context that has read the stored totals, and not the records, before the change.
        design->updatedCache();
        review->updatedCache();
        ASSERT_TRUE(view->save());
        ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
        auto* readDesign = fetch<TimedTask>(reader, design->uniqueID());
        auto* readReview = fetch<TimedTask>(reader, review->uniqueID());
        EXPECT_EQ(readDesign->roundedTimeSpent(all), design->roundedTimeSpent(all));
        EXPECT_EQ(readReview->roundedTimeSpent(all), review->roundedTimeSpent(all));

        step.change();
        EXPECT_EQ(design->roundedTimeSpent(all), step.design);
        EXPECT_EQ(review->roundedTimeSpent(all), step.review);
        ASSERT_TRUE(view->save());
        TestSupport::waitUntil([&] {
            return readDesign->roundedTimeSpent(all) == step.design &&
                   readReview->roundedTimeSpent(all) == step.review;
        });
        EXPECT_EQ(readDesign->roundedTimeSpent(all), step.design);
        EXPECT_EQ(readDesign->myRoundedTimeSpent(all), step.design);
        EXPECT_EQ(readReview->roundedTimeSpent(all), step.review);
    }
}

TEST_F(TaskRulesTest, ProjectChangesReachTasksSubtasksAndRecords) {
    auto* category = insert<ProjectCategory>(QStringLiteral("C"));
    auto* project = insert<Project>(QStringLiteral("P"));
    project->setToOne(QStringLiteral("relatedCategory"), category);
    auto* task = insert<TimedTask>(QStringLiteral("T"));
    task->setToOne(QStringLiteral("relatedProject"), project);
    auto* a = insert<TimedSubTask>(QStringLiteral("A"));
    a->setToOne(QStringLiteral("relatedTask"), task);
    auto* b = insert<TimedSubTask>(QStringLiteral("B"));
    b->setToOne(QStringLiteral("relatedTask"), task);
    auto* rec = insert<TimedTaskRecord>();
    rec->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
    rec->setToOne(QStringLiteral("relatedTask"), a);
    category->setCompleted(true);
    EXPECT_TRUE(b->isCompleted());
    // Reopening one sub-task reopens what lies above it, not its sibling.
    a->setCompleted(false);
    EXPECT_TRUE(b->isCompleted());
    EXPECT_FALSE(task->isCompleted());
    EXPECT_FALSE(category->isCompleted());

    project->setValue(QStringLiteral("source"), 1);
    EXPECT_EQ(task->source(), 1);
    EXPECT_EQ(a->source(), 1);
    EXPECT_EQ(rec->intValue(QStringLiteral("source")), 1);

    task->setValue(QStringLiteral("plannedDuration"), 0.0);
    a->setValue(QStringLiteral("plannedDuration"), 3600.0);
    b->setValue(QStringLiteral("plannedDuration"), 3600.0);
    EXPECT_EQ(project->plannedDurationProgress(DataFilter::unfiltered()), 7200 - 3600);

    // Daily recurrence: per project period counts today only, whatever range was asked for.
    project->setValue(QStringLiteral("recurringPeriod"), 100);
    EXPECT_EQ(a->recurringPeriod(), 100);
    DataFilter old;
    old.dateRange = DateRange{at(2020, 1, 1), at(2020, 2, 1)};
    EXPECT_EQ(category->roundedTimeSpent(old, true), 3600);
    EXPECT_EQ(category->roundedTimeSpent(old, false), 0);
    rec->setValue(QStringLiteral("timeStart"), at(2024, 3, 19, 12));
    rec->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 13));
    EXPECT_EQ(category->roundedTimeSpent(old, true), 0);
    EXPECT_EQ(category->nonBillableTime(DataFilter::unfiltered(), false), 0);
    task->setValue(QStringLiteral("billable"), false);
    EXPECT_FALSE(a->billable());
    EXPECT_EQ(category->nonBillableTime(DataFilter::unfiltered(), false), 3600);
}

// The cache is rebuilt from stored values in a context that has not read the records, with
// an unsaved edit, an unsaved delete and an unsaved new record of its own: each sum is the
// one the records' own figures give.
TEST_F(TaskRulesTest, RebuiltCacheSumsAgreeWithTheRecordsOwnFigures) {
    auto* timedTask = insert<TimedTask>(QStringLiteral("Timed"));
    timedTask->setValue(QStringLiteral("roundingMinutes"), 15);
    timedTask->setValue(QStringLiteral("roundingMethod"), 2);
    timedTask->setValue(QStringLiteral("hourlyRate"), 87.5);
    auto* mileageTask = insert<MileageTask>(QStringLiteral("Mileage"));
    mileageTask->setValue(QStringLiteral("kilometerRate"), 0.3);
    auto* fixedTask = insert<FixedRateTask>(QStringLiteral("Fixed"));
    fixedTask->setValue(QStringLiteral("fixedRate"), 120.0);
    fixedTask->setValue(QStringLiteral("quantity"), 2.5);
    const QString other = QStringLiteral("another-user");
    // Start hour, minutes (none while running), billing state, user, meters.
    const struct {
        int hour;
        std::optional<int> minutes;
        qint64 billing;
        bool own;
        double meters;
    } rows[] = {{8, 7, 0, true, 12300},         {9, 52, 1, true, 800},          {10, 23, 2, true, 0},
                {11, 61, 7, true, 4100},        {13, 38, 1, false, 2500},       {14, 5, 0, true, 900},
                {15, std::nullopt, 0, true, 0}, {16, std::nullopt, 2, false, 0}};
    QList<ATask*> tasks{timedTask, mileageTask, fixedTask};
    for (ATask* task : tasks) {
        for (const auto& row : rows) {
            const QString entity = task == timedTask     ? TimedTaskRecord::entityName()
                                   : task == mileageTask ? MileageTaskRecord::entityName()
                                                         : FixedRateTaskRecord::entityName();
            ManagedObject* record = view->insertObject(entity);
            record->setValue(QStringLiteral("timeStart"), at(2024, 3, 19, row.hour));
            if (row.minutes)
                record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, row.hour, *row.minutes));
            record->setValue(QStringLiteral("billingState"), row.billing);
            if (!row.own)
                record->setValue(QStringLiteral("userID"), other);
            if (task == mileageTask)
                record->setValue(QStringLiteral("traveledDistance"), row.meters);
            record->setToOne(QStringLiteral("relatedTask"), task);
        }
    }
    ASSERT_TRUE(view->save());

    ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
    for (ATask* saved : tasks) {
        SCOPED_TRACE(saved->name().toStdString());
        auto* task = fetch<ATask>(reader, saved->uniqueID());
        QList<ATaskRecord*> records = task->sortedRecords(true);
        ASSERT_EQ(records.size(), 8);
        records[1]->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 11, 14));
        records[3]->setValue(QStringLiteral("billingState"), 2);
        reader.deleteObject(records[2]);
        auto* added = static_cast<ATaskRecord*>(reader.insertObject(records[0]->entity().name()));
        added->setValue(QStringLiteral("timeStart"), at(2024, 3, 19, 18));
        added->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 19, 44));
        added->setToOne(QStringLiteral("relatedTask"), task);
        task->invalidateCache();
        task->updatedCache();
        const ATaskCache cache = task->cache();

        records = task->sortedRecords(true);
        const struct {
            const char* name;
            double cached;
            std::function<bool(ATaskRecord*)> counts;
            bool money;
        } sums[] = {
            {"rounded time", cache.totalRoundedTimeSpent, [](ATaskRecord* r) { return bool(r->timeEnd()); },
             false},
            {"revenue", cache.totalRevenue, [](ATaskRecord* r) { return bool(r->timeEnd()); }, true},
            {"own rounded time", cache.totalMeRoundedTimeSpent,
             [](ATaskRecord* r) { return r->timeEnd() && r->userID() == ATaskRecord::localUserID(); }, false},
            {"own revenue", cache.totalMeRevenue,
             [](ATaskRecord* r) { return r->timeEnd() && r->userID() == ATaskRecord::localUserID(); }, true},
            {"unbilled", cache.totalUnBilled,
             [](ATaskRecord* r) { return r->countedBillingState() == TaskRecordBillingState::unbilled; },
             true},
            {"unbilled time", cache.totalUnBilledTime,
             [](ATaskRecord* r) { return r->countedBillingState() == TaskRecordBillingState::unbilled; },
             false},
            {"billed", cache.totalBilled,
             [](ATaskRecord* r) { return r->countedBillingState() == TaskRecordBillingState::billed; }, true},
            {"billed time", cache.totalBilledTime,
             [](ATaskRecord* r) { return r->countedBillingState() == TaskRecordBillingState::billed; },
             false},
            {"paid", cache.totalPaid,
             [](ATaskRecord* r) { return r->countedBillingState() == TaskRecordBillingState::paid; }, true},
            {"paid time", cache.totalPaidTime,
             [](ATaskRecord* r) { return r->countedBillingState() == TaskRecordBillingState::paid; }, false},
        };
        for (const auto& sum : sums) {
            SCOPED_TRACE(sum.name);
            double expected = 0;
            for (ATaskRecord* record : std::as_const(records)) {
                if (sum.counts(record))
                    expected += sum.money ? record->revenue() : record->roundedDuration();
            }
            EXPECT_DOUBLE_EQ(sum.cached, expected);
        }
        if (saved == fixedTask) {
            // Its records end when they are made: none runs.
            EXPECT_FALSE(cache.activeRecord);
            EXPECT_TRUE(cache.userActiveRecords.isEmpty());
            EXPECT_EQ(cache.lastWorked, Clock::now());
            continue;
        }
        EXPECT_FALSE(cache.lastWorked) << "a running own record leaves no last worked time";
        ASSERT_TRUE(cache.activeRecord);
        EXPECT_EQ(cache.activeRecord->timeStart(), at(2024, 3, 19, 15));
        ASSERT_EQ(cache.userActiveRecords.size(), 1);
        EXPECT_EQ(cache.userActiveRecords.first()->userID(), other);

        // Stopped and not saved yet: the latest end of the own records, another user's later
        // one aside.
        cache.activeRecord->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 20, 10));
        cache.userActiveRecords.first()->setValue(QStringLiteral("timeEnd"), at(2024, 3, 19, 22));
        task->updatedCache();
        EXPECT_FALSE(task->cache().activeRecord);
        EXPECT_TRUE(task->cache().userActiveRecords.isEmpty());
        EXPECT_EQ(task->cache().lastWorked, at(2024, 3, 19, 20, 10));
    }
}
