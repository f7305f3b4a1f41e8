#include "DataModelFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/TeamSharing.h"

#include "platform/objectstore/StoreError.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include "objectstore/TestModel.h"

// The local category Clients (colour, note, start date, plan) with the collapsed project
// Web: the timed task Design with the sub-task Sketch (an entry of the local user),
// entries of the local user and of the member m-2 and a running timer; the mileage task
// Trips with a trip of each; the fixed-rate group Items with the item Logo (its one
// record) and the item Print (two records). Beside Web in Clients: the placeholder Draft
// (revision -1).
class TeamSharingTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        sharing = std::make_unique<TeamSharing>(*model, [this](std::function<void()> completion) {
            ++syncs;
            completion();
        });
        clients = model->createCategory(QStringLiteral("Clients"), SourceType::local);
        clients->setValue(QStringLiteral("color"), 0x123456);
        clients->setValue(QStringLiteral("note"), QStringLiteral("key accounts"));
        clients->setValue(QStringLiteral("startDate"), at(2024, 1, 1));
        clients->setValue(QStringLiteral("plannedDuration"), 36000.0);
        web = model->createProject(SourceType::local);
        web->setValue(QStringLiteral("name"), QStringLiteral("Web"));
        web->setToOne(QStringLiteral("relatedCategory"), clients);
        auto* design = static_cast<TimedTask*>(model->createTask(web, TaskType::timed));
        design->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        TimedSubTask* sketch = model->createTimedSubTask(design, QStringLiteral("Sketch"));
        entry(model->createTimedTaskRecord(sketch), 8, ATaskRecord::localUserID());
        entry(model->createTimedTaskRecord(design), 9, ATaskRecord::localUserID());
        entry(model->createTimedTaskRecord(design), 10, QStringLiteral("m-2"));
        model->createTimedTaskRecord(design);
        auto* trips = static_cast<MileageTask*>(model->createTask(web, TaskType::mileage));
        trips->setValue(QStringLiteral("name"), QStringLiteral("Trips"));
        entry(model->createMileageTaskRecord(trips), 11, ATaskRecord::localUserID());
        entry(model->createMileageTaskRecord(trips), 12, QStringLiteral("m-2"));
        auto* items = static_cast<FixedRateTask*>(model->createTask(web, TaskType::fixedRate));
        items->setValue(QStringLiteral("name"), QStringLiteral("Items"));
        model->createFixedRateSubTask(items, QStringLiteral("Logo"));
        FixedRateSubTask* print = model->createFixedRateSubTask(items, QStringLiteral("Print"));
        entry(model->createFixedRateTaskRecord(print), 13, QStringLiteral("m-2"));
        web->setValue(QStringLiteral("opened"), false);
        Project* draft = model->createProject(SourceType::local);
        draft->setValue(QStringLiteral("name"), QStringLiteral("Draft"));
        draft->setValue(QStringLiteral("revision"), -1);
        draft->setToOne(QStringLiteral("relatedCategory"), clients);
        ASSERT_TRUE(view->save());
        events.clear();
    }

    void entry(ATaskRecord* record, int hour, const QString& user) {
        record->setValue(QStringLiteral("timeStart"), at(2024, 3, 18, hour));
        record->setValue(QStringLiteral("timeEnd"), at(2024, 3, 18, hour, 30));
        record->setValue(QStringLiteral("userID"), user);
        record->setValue(QStringLiteral("note"), QStringLiteral("at %1").arg(hour));
    }

    // Each record as "<task>|<note>|<user>|<source>|<running>", sorted.
    QStringList records() {
        QStringList list;
        for (ATaskRecord* record : fetch<ATaskRecord>(*view, std::nullopt, std::nullopt, std::nullopt)) {
            const ATask* task = record->relatedTask();
            list.append(QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(task ? task->name() : QString(), record->stringValue(QStringLiteral("note")),
                                 record->userID())
                            .arg(record->intValue(QStringLiteral("source")))
                            .arg(record->timeEnd() ? QStringLiteral("done") : QStringLiteral("running")));
        }
        list.sort();
        return list;
    }

    QStringList identifiers() {
        QStringList list;
        for (ManagedObject* object :
             fetch(*view, AData::entityName(), std::nullopt, std::nullopt, std::nullopt))
            list.append(object->value(QStringLiteral("uniqueID")).toString());
        for (ATaskRecord* record : fetch<ATaskRecord>(*view, std::nullopt, std::nullopt, std::nullopt))
            list.append(record->uniqueID());
        return list;
    }

    ProjectCategory* category(const QString& name) {
        return fetch<ProjectCategory>(
            *view, Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal, name));
    }
    Project* project(const QString& name) {
        return fetch<Project>(*view,
                              Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal, name));
    }

    std::unique_ptr<TeamSharing> sharing;
    int syncs = 0;
    ProjectCategory* clients = nullptr;
    Project* web = nullptr;
};

TEST_F(TeamSharingTest, ACategoryGoesToTheTeamWithEverythingBelowItAndComesBack) {
    const QStringList before = records();
    const QStringList oldIDs = identifiers();
    bool done = false;
    sharing->shareWithTeam(clients, [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_EQ(syncs, 1);

    ProjectCategory* shared = category(QStringLiteral("Clients"));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->source(), int(SourceType::team));
    EXPECT_EQ(shared->intValue(QStringLiteral("color")), 0x123456);
    EXPECT_EQ(shared->stringValue(QStringLiteral("note")), QStringLiteral("key accounts"));
    EXPECT_EQ(shared->dateValue(QStringLiteral("startDate")), at(2024, 1, 1));
    EXPECT_EQ(shared->plannedDuration(), 36000.0);
    Project* moved = project(QStringLiteral("Web"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->relatedCategory(), shared);
    EXPECT_EQ(moved->source(), int(SourceType::team));
    EXPECT_FALSE(moved->boolValue(QStringLiteral("opened")));
    EXPECT_EQ(names(moved->sortedTasks(DataFilter::unfiltered())).size(), 3);
    // Every record of every member, the running timer still running, now on the team side.
    QStringList expected = before;
    expected.replaceInStrings(QStringLiteral("|0|"), QStringLiteral("|1|"));
    EXPECT_EQ(records(), expected);
    // The placeholder was never listed: it stays behind, without category.
    Project* draft = project(QStringLiteral("Draft"));
    ASSERT_TRUE(draft);
    for (const QString& identifier : identifiers()) {
        if (identifier != draft->uniqueID()) {
            EXPECT_FALSE(oldIDs.contains(identifier)) << identifier.toStdString();
        }
    }
    EXPECT_EQ(draft->source(), int(SourceType::local));
    EXPECT_FALSE(draft->relatedCategory());
    EXPECT_EQ(count<ProjectCategory>(*view), 1);

    done = false;
    sharing->unshare(shared, [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_EQ(syncs, 2);
    EXPECT_EQ(records(), before);
    ASSERT_TRUE(category(QStringLiteral("Clients")));
    EXPECT_EQ(category(QStringLiteral("Clients"))->source(), int(SourceType::local));
}

TEST_F(TeamSharingTest, AProjectSharedAloneLeavesItsCategoryOfTheOtherSourceBehind) {
    bool done = false;
    sharing->shareWithTeam(web, [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    Project* shared = project(QStringLiteral("Web"));
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->source(), int(SourceType::team));
    EXPECT_FALSE(shared->relatedCategory());
    EXPECT_EQ(clients->source(), int(SourceType::local));

    // Already on the team: sharing again does nothing and never completes.
    bool again = false;
    sharing->shareWithTeam(shared, [&] { again = true; });
    TestSupport::spinFor(100);
    EXPECT_FALSE(again);
    EXPECT_EQ(syncs, 1);
}

TEST_F(TeamSharingTest, AProjectThatNoLongerExistsStopsTheMoveWithNothingChanged) {
    const QStringList before = records();
    const QStringList oldIDs = identifiers();
    std::optional<bool> moved;
    moveObjects(clients->uniqueID(), *model, SourceType::team, {web->uniqueID(), QStringLiteral("gone")},
                [&](bool result) { moved = result; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return moved.has_value(); }));
    EXPECT_FALSE(*moved);
    EXPECT_EQ(records(), before);
    EXPECT_EQ(identifiers(), oldIDs);
    EXPECT_EQ(web->relatedCategory(), clients);
}

TEST_F(TeamSharingTest, AFailedSaveLeavesTheOriginalsAsTheyWere) {
    const QStringList before = records();
    const QStringList oldIDs = identifiers();
    // Another writer makes the file refuse new rows, so that the save fails.
    ASSERT_TRUE(TestModel::refuseNewRows(model->coreDataCoordinator().storePath(), QStringLiteral("adata")));

    bool done = false;
    sharing->shareWithTeam(clients, [&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return events.contains(Event::databaseError); }));
    TestSupport::spinFor(100);
    EXPECT_FALSE(done);
    EXPECT_EQ(syncs, 0);
    EXPECT_EQ(records(), before);
    EXPECT_EQ(identifiers(), oldIDs);
    EXPECT_EQ(category(QStringLiteral("Clients")), clients);
    EXPECT_EQ(web->relatedCategory(), clients);
}
