#include "OutlineFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/rows/RecordGroup.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

// Records on a saved task: Design of Clients / Web at 100 an hour, whole minutes, nearest.
class ATaskRecordTest : public OutlineFixture {
protected:
    void SetUp() override {
        OutlineFixture::SetUp();
        task->setValue(QStringLiteral("hourlyRate"), 100.0);
    }

    TimedTaskRecord* savedRecord(const QDateTime& start, const std::optional<QDateTime>& end) {
        auto* record = insert<TimedTaskRecord>();
        record->setValue(QStringLiteral("timeStart"), start);
        if (end)
            record->setValue(QStringLiteral("timeEnd"), *end);
        record->setToOne(QStringLiteral("relatedTask"), task);
        EXPECT_TRUE(view->save());
        return record;
    }
};

TEST_F(ATaskRecordTest, EditingALinkedRecordRefreshesItsTasksTotals) {
    const DataFilter all;
    // A running timer, read once so that the task's totals are cached.
    TimedTaskRecord* timer = savedRecord(at(2024, 3, 20, 10), std::nullopt);
    ASSERT_TRUE(task->hasActiveRecord());
    Clock::advanceForTesting(30);

    timer->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 11));
    EXPECT_FALSE(task->hasActiveRecord());
    EXPECT_EQ(task->roundedTimeSpent(all), 3600);
    EXPECT_EQ(timer->value(QStringLiteral("lastModified")).toDateTime(), Clock::now());
    ASSERT_TRUE(view->save());

    timer->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 12));
    EXPECT_EQ(task->roundedTimeSpent(all), 7200);
    timer->setValue(QStringLiteral("timeStart"), at(2024, 3, 20, 11, 30));
    EXPECT_EQ(task->roundedTimeSpent(all), 1800);
    ASSERT_TRUE(view->save());

    EXPECT_EQ(task->paidTime(all), 0);
    Clock::advanceForTesting(60);
    timer->setValue(QStringLiteral("billingState"), int(TaskRecordBillingState::paid));
    EXPECT_EQ(task->paidTime(all), 1800);
    EXPECT_DOUBLE_EQ(task->paidRevenue(all), 50);
    EXPECT_EQ(task->unbilledTime(all), 0);
    // Billing is no edit of the entry itself.
    EXPECT_EQ(timer->value(QStringLiteral("lastModified")).toDateTime(), Clock::now().addSecs(-60));
    ASSERT_TRUE(view->save());

    // Deleting it leaves nothing to count.
    view->deleteObject(timer);
    EXPECT_EQ(task->roundedTimeSpent(all), 0);
    EXPECT_EQ(task->paidTime(all), 0);
}

// A trip's distance sets its revenue and an entry's member decides whose time it is: an edit
// of either on a record whose task has summed it shows in the totals, and in those the store
// keeps for the next launch.
TEST_F(ATaskRecordTest, EditingATripsDistanceOrAnEntrysMemberRefreshesTheTotals) {
    auto* trips = insert<MileageTask>(QStringLiteral("Trips"));
    trips->setToOne(QStringLiteral("relatedProject"), project);
    trips->setValue(QStringLiteral("kilometerRate"), 0.30);
    auto* trip = insert<MileageTaskRecord>();
    trip->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 9));
    trip->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 10));
    trip->setValue(QStringLiteral("traveledDistance"), 10000.0);
    trip->setToOne(QStringLiteral("relatedTask"), trips);
    TimedTaskRecord* entry = savedRecord(at(2024, 3, 18, 9), at(2024, 3, 18, 10));

    const struct {
        const char* name;
        ATaskRecord* record;
        const char* key;
        QVariant value;
        // Of the record's task: its own revenue and time, everyone's revenue, what is unbilled.
        double myRevenue;
        double myTime;
        double revenue;
        double unbilled;
    } cases[] = {
        {"a longer trip", trip, "traveledDistance", 25000.0, 7.5, 3600, 7.5, 7.5},
        {"an entry handed to a member", entry, "userID", QStringLiteral("member-2"), 0, 0, 100, 100},
        {"the entry taken back", entry, "userID", QStringLiteral("ID_LOCAL_USER"), 100, 3600, 100, 100},
    };
    const DataFilter& all = DataFilter::unfiltered();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ATask* owner = c.record->relatedTask();
        // Summed before the edit, as the outline sums it on every change.
        owner->updatedCache();
        c.record->setValue(QLatin1String(c.key), c.value);
        EXPECT_DOUBLE_EQ(owner->myRevenue(all), c.myRevenue);
        EXPECT_DOUBLE_EQ(owner->myRoundedTimeSpent(all), c.myTime);
        EXPECT_DOUBLE_EQ(owner->revenue(all), c.revenue);
        EXPECT_DOUBLE_EQ(owner->unbilledRevenue(all), c.unbilled);
        ASSERT_TRUE(view->save());

        ObjectContext reader(store, ObjectContext::ConcurrencyType::mainQueue);
        auto* read = fetch<ATask>(reader, owner->uniqueID());
        EXPECT_DOUBLE_EQ(read->myRevenue(all), c.myRevenue);
        EXPECT_DOUBLE_EQ(read->myRoundedTimeSpent(all), c.myTime);
    }
}

TEST_F(ATaskRecordTest, ARecordOnASubtaskRefreshesTheParentsTotalsAndReportsTheParentsIdentifiers) {
    auto* record = insert<TimedTaskRecord>();
    record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
    record->setToOne(QStringLiteral("relatedTask"), subtask);
    ASSERT_TRUE(view->save());
    EXPECT_EQ(task->roundedTimeSpent(DataFilter::unfiltered()), 3600);

    record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 14));
    EXPECT_EQ(task->roundedTimeSpent(DataFilter::unfiltered()), 7200);
    EXPECT_EQ(record->taskID(), task->uniqueID());
    EXPECT_EQ(record->projectID(), project->uniqueID());
    EXPECT_EQ(record->categoryID(), category->uniqueID());

    auto* loose = insert<TimedTaskRecord>();
    EXPECT_EQ(loose->taskID(), QString());
    EXPECT_EQ(loose->projectID(), QString());
    EXPECT_EQ(loose->categoryID(), QString());
}

TEST_F(ATaskRecordTest, FinishingARecordMovesBothEndsToWholeMinutes) {
    // Stopping at 10:15:42 a record started at 09:00:30.
    TimedTaskRecord* record = savedRecord(at(2024, 3, 18, 9, 0, 30), std::nullopt);
    record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 10, 15, 42));
    EXPECT_EQ(record->timeStart(), at(2024, 3, 18, 9));
    EXPECT_EQ(record->timeEnd(), at(2024, 3, 18, 10, 15));
    EXPECT_EQ(record->duration(), 4500);

    // Editing only the start keeps its seconds until the end is written again.
    record->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 9, 0, 20));
    EXPECT_EQ(record->timeStart(), at(2024, 3, 18, 9, 0, 20));
    // A fraction of a second is no seconds.
    const QDateTime fraction = at(2024, 3, 18, 10, 15).addMSecs(500);
    record->setValue(QStringLiteral("timeEnd"), fraction);
    EXPECT_EQ(record->timeEnd(), fraction);
    EXPECT_EQ(record->timeStart(), at(2024, 3, 18, 9));

    // Clearing the end makes it run again, without clipping.
    record->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 9, 0, 20));
    record->setValue(QStringLiteral("timeEnd"), QVariant());
    EXPECT_EQ(record->timeStart(), at(2024, 3, 18, 9, 0, 20));
    EXPECT_FALSE(record->timeEnd());

    // Written silently (as sync applies a dictionary) nothing is clipped.
    record->writeSilently([&] { record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 10, 0, 5)); });
    EXPECT_EQ(record->timeEnd(), at(2024, 3, 18, 10, 0, 5));
}

TEST_F(ATaskRecordTest, OnlyTheLocalUsersOwnEditsAreStamped) {
    struct Case {
        const char* name;
        QString user;
        const char* key;
        QVariant value;
        bool stamped;
    };
    const QList<Case> cases{
        {"own note", QStringLiteral("ID_LOCAL_USER"), "note", QStringLiteral("call"), true},
        {"own start", QStringLiteral("ID_LOCAL_USER"), "timeStart", at(2024, 3, 18, 8), true},
        {"own lock", QStringLiteral("ID_LOCAL_USER"), "locked", true, false},
        {"member's note", QStringLiteral("member-2"), "note", QStringLiteral("call"), false},
        {"member's end", QStringLiteral("member-2"), "timeEnd", at(2024, 3, 18, 11), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimedTaskRecord* record = savedRecord(at(2024, 3, 18, 9), at(2024, 3, 18, 10));
        record->setValue(QStringLiteral("userID"), c.user);
        ASSERT_TRUE(view->save());
        const QDateTime before = record->value(QStringLiteral("lastModified")).toDateTime();
        Clock::advanceForTesting(60);
        record->setValue(QLatin1String(c.key), c.value);
        const QDateTime after = record->value(QStringLiteral("lastModified")).toDateTime();
        EXPECT_EQ(after, c.stamped ? Clock::now() : before);
    }
}

TEST_F(ATaskRecordTest, RevisionNeverDecreasesExceptToANegativeValue) {
    for (const auto& [written, kept] : {std::pair<qint64, qint64>{3, 5}, {-1, -1}, {8, 8}}) {
        SCOPED_TRACE(written);
        TimedTaskRecord* record = savedRecord(at(2024, 3, 18, 9), at(2024, 3, 18, 10));
        record->setValue(QStringLiteral("revision"), 5);
        record->setValue(QStringLiteral("revision"), written);
        EXPECT_EQ(record->intValue(QStringLiteral("revision")), kept);
    }
}

TEST_F(ATaskRecordTest, RevenueOfEachKind) {
    auto* items = insert<FixedRateTask>(QStringLiteral("Items"));
    items->setToOne(QStringLiteral("relatedProject"), project);
    auto* item = insert<FixedRateSubTask>(QStringLiteral("Logo"));
    item->setToOne(QStringLiteral("relatedTask"), items);
    item->setValue(QStringLiteral("fixedRate"), 40.0);
    item->setValue(QStringLiteral("quantity"), 2.5);
    auto* trips = insert<MileageTask>(QStringLiteral("Trips"));
    trips->setValue(QStringLiteral("kilometerRate"), 0.30);

    struct Case {
        const char* name;
        QString entity;
        ATask* task;
        qint64 seconds;
        double revenue;
    };
    const QList<Case> cases{
        {"an hour and a half at 100 an hour", "TimedTaskRecord", task, 5400, 150},
        {"a time entry without a task", "TimedTaskRecord", nullptr, 5400, 0},
        {"a fixed-rate item, whatever its times", "FixedRateTaskRecord", item, 99999, 100},
        {"a fixed-rate booking on a timed task", "FixedRateTaskRecord", task, 5400, 0},
        {"12,500 m at 0.30 a kilometre", "MileageTaskRecord", trips, 5400, 3.75},
        {"a trip on a timed task", "MileageTaskRecord", task, 5400, 0},
        {"an absence", "NonWorkingRecord", nullptr, 5400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* record = static_cast<ATaskRecord*>(view->insertObject(c.entity));
        record->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 9));
        record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 9).addSecs(c.seconds));
        if (auto* trip = dynamic_cast<MileageTaskRecord*>(record))
            trip->setValue(QStringLiteral("traveledDistance"), 12500.0);
        record->setToOne(QStringLiteral("relatedTask"), c.task);
        EXPECT_DOUBLE_EQ(record->revenue(), c.revenue);
    }
}

TEST_F(ATaskRecordTest, ARunningEntryIsRoundedAndPricedFromItsLiveDuration) {
    task->setValue(QStringLiteral("roundingMethod"), 2);
    task->setValue(QStringLiteral("roundingMinutes"), 15);
    TimedTaskRecord* record = savedRecord(at(2024, 3, 20, 11, 50), std::nullopt);
    EXPECT_EQ(record->duration(), 600);
    EXPECT_EQ(record->roundedDuration(), 900);
    Clock::advanceForTesting(600);
    EXPECT_EQ(record->roundedDuration(), 1800);
    EXPECT_DOUBLE_EQ(record->revenue(), 50);

    // Without a timed task: down to whole minutes, also below zero.
    auto* loose = insert<TimedTaskRecord>();
    loose->writeSilently([&] {
        loose->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, 9));
        loose->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, 9).addSecs(-30));
    });
    EXPECT_EQ(loose->duration(), -30);
    EXPECT_EQ(loose->roundedDuration(), -60);
}

TEST_F(ATaskRecordTest, AFixedRateItemIsFinishedFromTheStart) {
    auto* booking = insert<FixedRateTaskRecord>();
    EXPECT_EQ(booking->timeStart(), Clock::now());
    EXPECT_EQ(booking->timeEnd(), Clock::now());
    booking->writeSilently([&] { booking->setValue(QStringLiteral("timeEnd"), QVariant()); });
    booking->setValue(QStringLiteral("timeStart"), at(2024, 1, 2, 3, 4));
    booking->checkValuesAndRepair();
    EXPECT_EQ(booking->timeEnd(), at(2024, 1, 2, 3, 4));
}

TEST_F(ATaskRecordTest, BillingStatesBeyondTheThreeMapToNone) {
    EXPECT_EQ(billingStateFromRawValue(2), TaskRecordBillingState::paid);
    EXPECT_FALSE(billingStateFromRawValue(3));
    EXPECT_FALSE(billingStateFromRawValue(-1));
}

TEST_F(ATaskRecordTest, TheRecordGroupIsAWeakInMemoryReference) {
    auto* record = insert<TimedTaskRecord>();
    EXPECT_FALSE(record->recordGroup());
    auto group = std::make_shared<RecordGroup>();
    group->title = QStringLiteral("Monday");
    record->setRecordGroup(group);
    EXPECT_EQ(record->recordGroup(), group);
    group.reset();
    EXPECT_FALSE(record->recordGroup());
}
