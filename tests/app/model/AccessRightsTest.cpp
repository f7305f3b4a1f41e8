#include "DataModelFixture.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/ModelEnvironment.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

namespace {

enum class Who { nobody, member, administrator };

// One side's outline: a project with a billable timed task Design holding the sub-task
// Sketch, a finished and a running entry; a timed task without sub-tasks; a fixed-rate
// item; a finished entry on that task, which is not billable; an absence of the local
// user. Records are repaired to unlocked.
struct Side {
    Project* project = nullptr;
    TimedTask* task = nullptr;
    TimedSubTask* subtask = nullptr;
    TimedTask* lone = nullptr;
    FixedRateSubTask* item = nullptr;
    TimedTaskRecord* entry = nullptr;
    TimedTaskRecord* running = nullptr;
    TimedTaskRecord* unbillable = nullptr;
    NonWorkingRecord* absence = nullptr;
};

ManagedObject* locked(ManagedObject* record, const QVariant& value) {
    record->setValue(QStringLiteral("locked"), value);
    return record;
}

template <class T> T* completed(T* object) {
    object->setCompleted(true);
    return object;
}

} // namespace

class AccessRightsTest : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        ModelEnvironment::setGrandTotalSyncManager(&exchange);
    }
    void TearDown() override {
        ModelEnvironment::setGrandTotalSyncManager(nullptr);
        DataModelFixture::TearDown();
    }

    Side build(SourceType source) {
        Side side;
        side.project = model->createProject(source);
        side.task = static_cast<TimedTask*>(model->createTask(side.project, TaskType::timed));
        side.task->setValue(QStringLiteral("billable"), true);
        side.subtask = model->createTimedSubTask(side.task, QStringLiteral("Sketch"));
        side.lone = static_cast<TimedTask*>(model->createTask(side.project, TaskType::timed));
        auto* group = static_cast<FixedRateTask*>(model->createTask(side.project, TaskType::fixedRate));
        side.item = model->createFixedRateSubTask(group, QStringLiteral("Logo"));
        side.entry = model->createTimedTaskRecord(side.task);
        side.entry->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
        side.running = model->createTimedTaskRecord(side.task);
        side.lone->setValue(QStringLiteral("billable"), false);
        side.unbillable = model->createTimedTaskRecord(side.lone);
        side.unbillable->setValue(QStringLiteral("timeEnd"), at(2024, 3, 20, 13));
        side.absence = createNewEntity<NonWorkingRecord>(*view);
        side.absence->setValue(QStringLiteral("source"), int(source));
        side.absence->setValue(QStringLiteral("userID"), ATaskRecord::localUserID());
        return side;
    }

    void signIn(Who who) {
        if (who == Who::nobody) {
            model->teamSession().setMember(std::nullopt);
            return;
        }
        const auto role = who == Who::administrator ? TeamMember::Role::admin : TeamMember::Role::user;
        model->teamSession().setMember(TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"),
                                                  QStringLiteral("Kim"), QStringLiteral("kim@example.com"),
                                                  TeamMember::ActiveState::active, role, std::nullopt, {}, {},
                                                  true, {}));
    }

    GrandTotalSyncManager exchange;
};

TEST_F(AccessRightsTest, DecidesByRoleSourceLockCompletionAndBilledState) {
    using Check = bool (*)(const ManagedObject*);
    const Check edit = AccessRights::canEdit;
    const Check convert = AccessRights::canConvert;
    const Check settings = AccessRights::canEditTaskSettings;
    const Check billing = AccessRights::canChangeBillingState;
    const Check addSubtask = AccessRights::canAddSubtask;
    const Check completion = AccessRights::canChangeCompletion;
    const Check duplicate = AccessRights::canDuplicate;
    const Check remove = AccessRights::canDelete;
    constexpr SourceType local = SourceType::local;
    constexpr SourceType team = SourceType::team;
    using Pick = std::function<ManagedObject*(Side&)>;
    const struct {
        const char* sentence;
        Check check;
        SourceType source;
        Who who;
        Pick pick;
        bool expected;
    } cases[] = {
        {"no object cannot be edited", edit, local, Who::nobody, [](Side&) { return nullptr; }, false},
        {"a deleted entry cannot be edited", edit, local, Who::nobody,
         [this](Side& s) {
             view->deleteObject(s.entry);
             return s.entry;
         },
         false},
        {"a local absence is edited while signed out", edit, local, Who::nobody,
         [](Side& s) { return s.absence; }, true},
        {"a team absence is not edited while signed out", edit, team, Who::nobody,
         [](Side& s) { return locked(s.absence, false); }, false},
        {"an administrator edits a locked team absence", edit, team, Who::administrator,
         [](Side& s) { return locked(s.absence, true); }, true},
        {"a member edits an unlocked team absence", edit, team, Who::member,
         [](Side& s) { return locked(s.absence, false); }, true},
        {"a member cannot edit a team absence whose lock is unset", edit, team, Who::member,
         [](Side& s) { return locked(s.absence, QVariant()); }, false},
        {"a team task is not edited while signed out", edit, team, Who::nobody,
         [](Side& s) { return s.task; }, false},
        {"a member edits an open team sub-task", edit, team, Who::member, [](Side& s) { return s.subtask; },
         true},
        {"a member cannot edit a completed team sub-task", edit, team, Who::member,
         [](Side& s) { return completed(s.subtask); }, false},
        {"a member cannot edit the team task above a sub-task", edit, team, Who::member,
         [](Side& s) { return s.task; }, false},
        {"a member edits a finished team entry of an open task", edit, team, Who::member,
         [](Side& s) { return s.entry; }, true},
        {"a finished team entry of a completed task is closed to a member", edit, team, Who::member,
         [](Side& s) {
             completed(s.task);
             return s.entry;
         },
         false},
        {"a finished local entry of a completed task is closed", edit, local, Who::nobody,
         [](Side& s) {
             completed(s.task);
             return s.entry;
         },
         false},
        {"a running entry of a completed task is still edited", edit, team, Who::member,
         [](Side& s) {
             completed(s.task);
             return s.running;
         },
         true},
        {"an administrator edits an open team project", edit, team, Who::administrator,
         [](Side& s) { return s.project; }, true},
        {"an administrator cannot edit a completed team project", edit, team, Who::administrator,
         [](Side& s) { return completed(s.project); }, false},
        {"a completed local task cannot be edited", edit, local, Who::member,
         [](Side& s) { return completed(s.lone); }, false},
        {"the synced preferences are no outline object to edit", edit, local, Who::nobody,
         [this](Side&) { return Preferences::fetch(*view); }, false},

        {"no object cannot be converted", convert, local, Who::nobody, [](Side&) { return nullptr; }, false},
        {"an open local timed sub-task can be converted", convert, local, Who::nobody,
         [](Side& s) { return s.subtask; }, true},
        {"a completed timed sub-task cannot be converted", convert, local, Who::nobody,
         [](Side& s) { return completed(s.subtask); }, false},
        {"a timed task with a sub-task cannot be converted", convert, local, Who::nobody,
         [](Side& s) { return s.task; }, false},
        {"a timed task whose only sub-task was deleted can be converted", convert, local, Who::nobody,
         [this](Side& s) {
             view->deleteObject(s.subtask);
             return s.task;
         },
         true},
        {"a completed timed task cannot be converted", convert, local, Who::nobody,
         [](Side& s) { return completed(s.lone); }, false},
        {"a fixed-rate item is no timed task to convert", convert, local, Who::nobody,
         [](Side& s) { return s.item; }, false},
        {"a member cannot convert a team sub-task", convert, team, Who::member,
         [](Side& s) { return s.subtask; }, false},
        {"nobody signed in converts no team sub-task", convert, team, Who::nobody,
         [](Side& s) { return s.subtask; }, false},
        {"an administrator converts a team sub-task", convert, team, Who::administrator,
         [](Side& s) { return s.subtask; }, true},

        {"no object has task settings open", settings, local, Who::nobody, [](Side&) { return nullptr; },
         true},
        {"a completed local sub-task has its settings closed", settings, local, Who::nobody,
         [](Side& s) { return completed(s.subtask); }, false},
        {"an open local sub-task has its settings open", settings, local, Who::member,
         [](Side& s) { return s.subtask; }, true},
        {"an administrator sets a team sub-task's rate", settings, team, Who::administrator,
         [](Side& s) { return s.subtask; }, true},
        {"a member cannot set a team sub-task's rate", settings, team, Who::member,
         [](Side& s) { return s.subtask; }, false},
        {"nobody signed in sets no team sub-task's rate", settings, team, Who::nobody,
         [](Side& s) { return s.subtask; }, false},

        {"no object has no billing state", billing, local, Who::nobody, [](Side&) { return nullptr; }, false},
        {"a project has no billing state", billing, local, Who::nobody, [](Side& s) { return s.project; },
         false},
        {"a local entry of a billable task is billed", billing, local, Who::nobody,
         [](Side& s) { return s.entry; }, true},
        {"an entry of a task that is not billable is not billed", billing, local, Who::nobody,
         [](Side& s) { return s.unbillable; }, false},
        {"an absence has no task to bill", billing, local, Who::nobody, [](Side& s) { return s.absence; },
         false},
        {"a local entry handed to the invoicing application keeps its state", billing, local, Who::nobody,
         [this](Side& s) {
             exchange.billedStateStore()->set(s.entry->uniqueID(), 1);
             return s.entry;
         },
         false},
        {"a team entry handed to the invoicing application keeps its state, even for an administrator",
         billing, team, Who::administrator,
         [this](Side& s) {
             exchange.billedStateStore()->set(s.entry->uniqueID(), 2);
             return s.entry;
         },
         false},
        {"an administrator bills a team entry", billing, team, Who::administrator,
         [](Side& s) { return s.entry; }, true},
        {"a member cannot bill a team entry", billing, team, Who::member, [](Side& s) { return s.entry; },
         false},

        {"no object takes no sub-task", addSubtask, local, Who::nobody, [](Side&) { return nullptr; }, false},
        {"a project is no task to take a sub-task", addSubtask, local, Who::nobody,
         [](Side& s) { return s.project; }, false},
        {"a sub-task takes no sub-task", addSubtask, local, Who::nobody, [](Side& s) { return s.subtask; },
         false},
        {"an open local task takes a sub-task", addSubtask, local, Who::nobody,
         [](Side& s) { return s.lone; }, true},
        {"a team task takes no sub-task while signed out", addSubtask, team, Who::nobody,
         [](Side& s) { return s.lone; }, false},
        {"a member adds a sub-task to an open team task", addSubtask, team, Who::member,
         [](Side& s) { return s.lone; }, true},
        {"a member adds no sub-task to a completed local task", addSubtask, local, Who::member,
         [](Side& s) { return completed(s.lone); }, false},
        {"an administrator adds no sub-task to a completed team task", addSubtask, team, Who::administrator,
         [](Side& s) { return completed(s.lone); }, false},

        {"no object is neither completed nor reopened", completion, local, Who::nobody,
         [](Side&) { return nullptr; }, false},
        {"a completed local task is reopened", completion, local, Who::member,
         [](Side& s) { return completed(s.lone); }, true},
        {"a team project is not completed while signed out", completion, team, Who::nobody,
         [](Side& s) { return s.project; }, false},
        {"an administrator completes a team project", completion, team, Who::administrator,
         [](Side& s) { return s.project; }, true},
        {"a member completes a team sub-task", completion, team, Who::member,
         [](Side& s) { return s.subtask; }, true},
        {"a member cannot complete a team sub-task once its task is completed", completion, team, Who::member,
         [](Side& s) {
             completed(s.task);
             return s.subtask;
         },
         false},
        {"a member cannot complete a team task", completion, team, Who::member,
         [](Side& s) { return s.lone; }, false},

        {"no object is not duplicated", duplicate, local, Who::nobody, [](Side&) { return nullptr; }, false},
        {"a completed local task is duplicated", duplicate, local, Who::nobody,
         [](Side& s) { return completed(s.lone); }, true},
        {"a team project is not duplicated while signed out", duplicate, team, Who::nobody,
         [](Side& s) { return s.project; }, false},
        {"an administrator duplicates a team project", duplicate, team, Who::administrator,
         [](Side& s) { return s.project; }, true},
        {"a member duplicates a team entry of an open task", duplicate, team, Who::member,
         [](Side& s) { return s.entry; }, true},
        {"a member cannot duplicate a team entry of a completed task", duplicate, team, Who::member,
         [](Side& s) {
             completed(s.task);
             return s.entry;
         },
         false},
        {"a member duplicates an own team absence", duplicate, team, Who::member,
         [](Side& s) { return s.absence; }, true},
        {"a member cannot duplicate another member's team absence", duplicate, team, Who::member,
         [](Side& s) {
             s.absence->setValue(QStringLiteral("userID"), QStringLiteral("m-2"));
             return s.absence;
         },
         false},
        {"a member duplicates a team sub-task", duplicate, team, Who::member,
         [](Side& s) { return s.subtask; }, true},
        {"a member cannot duplicate a team project", duplicate, team, Who::member,
         [](Side& s) { return s.project; }, false},

        {"no object is not deleted", remove, local, Who::nobody, [](Side&) { return nullptr; }, false},
        {"a team task is not deleted while signed out", remove, team, Who::nobody,
         [](Side& s) { return s.task; }, false},
        {"a local task is deleted while signed out", remove, local, Who::nobody,
         [](Side& s) { return s.task; }, true},
        {"a completed local task is deleted", remove, local, Who::member,
         [](Side& s) { return completed(s.lone); }, true},
        {"an entry of a completed task is deleted by nobody, not even an administrator", remove, team,
         Who::administrator,
         [](Side& s) {
             completed(s.task);
             return s.entry;
         },
         false},
        {"an entry of a completed local task is not deleted", remove, local, Who::nobody,
         [](Side& s) {
             completed(s.task);
             return s.entry;
         },
         false},
        {"an administrator deletes a team project", remove, team, Who::administrator,
         [](Side& s) { return s.project; }, true},
        {"a member deletes an unlocked team entry", remove, team, Who::member,
         [](Side& s) { return locked(s.entry, false); }, true},
        {"a member cannot delete a team entry whose lock is unset", remove, team, Who::member,
         [](Side& s) { return locked(s.entry, QVariant()); }, false},
        {"a member cannot delete a locked team absence", remove, team, Who::member,
         [](Side& s) { return locked(s.absence, true); }, false},
        {"a member deletes a team sub-task", remove, team, Who::member, [](Side& s) { return s.subtask; },
         true},
        {"a member cannot delete a team task", remove, team, Who::member, [](Side& s) { return s.lone; },
         false},
    };
    exchange.setBilledStateStore(std::make_unique<PersistableList<qint64>>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        Side side = build(c.source);
        signIn(c.who);
        EXPECT_EQ(c.check(c.pick(side)), c.expected);
    }
}

TEST_F(AccessRightsTest, WithoutTheExchangeNoRecordCountsAsHandedOver) {
    Side side = build(SourceType::local);
    EXPECT_TRUE(AccessRights::canChangeBillingState(side.entry));
    ModelEnvironment::setGrandTotalSyncManager(nullptr);
    EXPECT_TRUE(AccessRights::canChangeBillingState(side.entry));
}

TEST_F(AccessRightsTest, ASourceThatIsNoWholeNumberCountsAsLocal) {
    Side side = build(SourceType::team);
    EXPECT_FALSE(AccessRights::isLocal(side.project));
    side.project->setValue(QStringLiteral("source"), QVariant());
    EXPECT_TRUE(AccessRights::isLocal(side.project));
    EXPECT_TRUE(AccessRights::isLocal(Preferences::fetch(*view)));
    EXPECT_TRUE(AccessRights::isLocal(nullptr));
}
