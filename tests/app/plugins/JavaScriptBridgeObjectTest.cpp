#include "app/Classes/plugins/JavaScriptBridgeObject.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/team/TeamSession.h"

#include "PluginRunFixture.h"

namespace {

struct IdentifierCase {
    const char* text;
    bool kept;
};

class CreationIdentifier : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(CreationIdentifier, keepsTextsWithALetterAndNeitherNullNorUndefined) {
    const QString text = QString::fromUtf8(GetParam().text);
    const QString identifier = JavaScriptBridgeObject::creationIdentifier(text);
    if (GetParam().kept) {
        EXPECT_EQ(identifier, text);
    } else {
        EXPECT_NE(identifier, text);
        EXPECT_EQ(identifier.size(), 36) << "a new unique identifier";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreationIdentifier,
                         ::testing::Values(IdentifierCase{"undefined", false}, IdentifierCase{"null", false},
                                           IdentifierCase{"nullable-7", false},
                                           IdentifierCase{"x-undefined", false}, IdentifierCase{"", false},
                                           IdentifierCase{"12345", false}, IdentifierCase{"+-1.5", false},
                                           IdentifierCase{"T-1", true}, IdentifierCase{"Straße", true},
                                           IdentifierCase{"Null", true}));

// A category "C" with a project "P", a timed task "T" (sync revision 12) with a sub-task
// "S", and a mileage task "M", saved so that scripts see them.
class ScriptObjects : public PluginRunFixture {
protected:
    void SetUp() override {
        PluginRunFixture::SetUp();
        ProjectCategory* category = model->createCategory(QStringLiteral("Cat"), SourceType::local);
        category->setValue(QStringLiteral("uniqueID"), QStringLiteral("C"));
        Project* project = model->createProject(SourceType::local);
        project->setValue(QStringLiteral("uniqueID"), QStringLiteral("P"));
        project->setToOne(QStringLiteral("relatedCategory"), category);
        Project* other = model->createProject(SourceType::local);
        other->setValue(QStringLiteral("uniqueID"), QStringLiteral("P2"));
        ATask* timed = model->createTask(project, TaskType::timed);
        timed->setValue(QStringLiteral("uniqueID"), QStringLiteral("T"));
        timed->setValue(QStringLiteral("revision"), 12);
        TimedSubTask* sub = model->createTimedSubTask(static_cast<TimedTask*>(timed), QStringLiteral("Sub"));
        sub->setValue(QStringLiteral("uniqueID"), QStringLiteral("S"));
        ATask* mileage = model->createTask(project, TaskType::mileage);
        mileage->setValue(QStringLiteral("uniqueID"), QStringLiteral("M"));
        saveAndWait();
    }

    bool exists(const QString& identifier) {
        return fetch(*view, QStringLiteral("AData"), identifier) ||
               fetch(*view, QStringLiteral("ATaskRecord"), identifier);
    }
};

struct CleanupCase {
    const char* sentence;
    const char* script;
    const char* identifier;
    bool survives;
};

void PrintTo(const CleanupCase& c, std::ostream* os) {
    *os << c.sentence;
}

class ScriptObjectsCleanup : public ScriptObjects, public ::testing::WithParamInterface<CleanupCase> {};

TEST_P(ScriptObjectsCleanup, whatStaysWithoutParentIsDeletedAfterTheRun) {
    const CleanupCase& c = GetParam();
    run(QByteArray("function main() {") + c.script + "}");
    EXPECT_EQ(exists(QString::fromUtf8(c.identifier)), c.survives) << c.sentence;
    EXPECT_FALSE(count(*view, QStringLiteral("AData"),
                       Predicate::compare(QStringLiteral("revision"), Predicate::Operator::equal, -999)))
        << "nothing marked stays behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptObjectsCleanup,
    ::testing::Values(
        CleanupCase{"a task never given a project", "TimedTask.create('n1');", "n1", false},
        CleanupCase{"a task given a project", "TimedTask.create('n1').project = Project.fromID('P');", "n1",
                    true},
        CleanupCase{
            "a task given a project that does not exist",
            "var p = Project.create('gone'); var t = TimedTask.create('n1'); p.delete(); t.project = p;",
            "n1", false},
        CleanupCase{
            "a record attached and detached again",
            "var e = TimeEntry.create('e1'); e.parentTask = TimedTask.fromID('T'); e.parentTask = null;",
            "e1", false},
        CleanupCase{"a record on a sub-task", "TimeEntry.create('e1').parentTask = TimedTask.fromID('S');",
                    "e1", true},
        CleanupCase{"a mileage entry put on a timed task",
                    "MileageEntry.create('e1').parentTask = TimedTask.fromID('T');", "e1", false},
        CleanupCase{"a sub-task under a timed task",
                    "TimedSubtask.create('s1').parentTask = TimedTask.fromID('T');", "s1", true},
        CleanupCase{"a sub-task put under a mileage task",
                    "TimedSubtask.create('s1').parentTask = MileageTask.fromID('M');", "s1", false},
        CleanupCase{"a category and a project without anything",
                    "Category.create('c1'); Project.create('p1').category = null;", "p1", true},
        CleanupCase{"an existing task whose project is taken away", "TimedTask.fromID('T').project = null;",
                    "T", false},
        CleanupCase{"an expense in a group", "Expense.create('x1').group = ExpenseGroup.create('g1');", "x1",
                    false},
        CleanupCase{"an expense in a group of a project",
                    "var g = ExpenseGroup.create('g1'); g.project = Project.fromID('P'); "
                    "Expense.create('x1').group = g;",
                    "x1", true}));

TEST_F(ScriptObjects, anAttachedTaskKeepsItsSyncRevisionAndNewOnesStartAtZero) {
    run("function main() { TimedTask.fromID('T').project = Project.fromID('P2');"
        "TimedTask.create('n1').project = Project.fromID('P2'); }");
    ATask* moved = find<ATask>(QStringLiteral("T"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->relatedProject()->uniqueID(), QStringLiteral("P2"));
    EXPECT_EQ(moved->revision(), 12);
    ASSERT_TRUE(find<ATask>(QStringLiteral("n1")));
    EXPECT_EQ(find<ATask>(QStringLiteral("n1"))->revision(), 0);
}

TEST_F(ScriptObjects, fromIDFindsByIdentifierWithinTheEntityAndItsKinds) {
    const auto result =
        run("function main() {"
            "  var renamed = Project.fromID('P2'); renamed.id = 'P3';"
            "  return [Project.fromID('C') === null, TimedTask.fromID('S').id,"
            "          TimedSubtask.fromID('T') === null, Project.fromID('P2') === null,"
            "          Project.fromID('P3').id,"
            "          TimedSubtask.fromID('S').parentTask.id, Project.fromID('P').category.id,"
            "          TimedTask.fromID('T') === TimedTask.fromID('T'), MileageTask.fromID('x')];"
            "}");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toVariant().toList(),
              (QVariantList{true, "S", true, true, "P3", "T", "C", false, QVariant::fromValue(nullptr)}));
    EXPECT_TRUE(find<Project>(QStringLiteral("P3")));
}

TEST_F(ScriptObjects, deleteRemovesTasksWithTheirRecordsAndRecordsAlone) {
    TimedTaskRecord* record = model->createTimedTaskRecord(find<TimedTask>(QStringLiteral("T")));
    record->setValue(QStringLiteral("uniqueID"), QStringLiteral("R"));
    TimedTaskRecord* other = model->createTimedTaskRecord(find<TimedTask>(QStringLiteral("S")));
    other->setValue(QStringLiteral("uniqueID"), QStringLiteral("R2"));
    saveAndWait();

    run("function main() { TimeEntry.fromID('R2').delete(); MileageTask.fromID('M').delete(); }");
    EXPECT_FALSE(exists(QStringLiteral("R2")));
    EXPECT_FALSE(exists(QStringLiteral("M")));
    EXPECT_TRUE(exists(QStringLiteral("R")));
    EXPECT_TRUE(exists(QStringLiteral("S")));
}

TEST_F(ScriptObjects, aTaskLeftUnattachedIsGoneWhateverLaterRunsDo) {
    run("function main() { TimedTask.create('n1'); }");
    run("function main() { var t = TimedTask.fromID('n1'); if (t) t.project = Project.fromID('P'); }");
    EXPECT_FALSE(exists(QStringLiteral("n1")));
}

// Team data as a member sees it after a sync: a project "TP" with the billable timed task
// "TT", its sub-task "TS" and the record "TR" (unbilled, locked by an administrator), beside
// the local record "LR" on the local task "T".
class TeamScriptObjects : public ScriptObjects {
protected:
    void SetUp() override {
        ScriptObjects::SetUp();
        Project* project = model->createProject(SourceType::team);
        project->setValue(QStringLiteral("uniqueID"), QStringLiteral("TP"));
        project->setValue(QStringLiteral("name"), QStringLiteral("Shared"));
        ATask* task = model->createTask(project, TaskType::timed);
        task->setValue(QStringLiteral("uniqueID"), QStringLiteral("TT"));
        task->setValue(QStringLiteral("name"), QStringLiteral("Design"));
        task->setValue(QStringLiteral("source"), int(SourceType::team));
        task->setValue(QStringLiteral("billable"), true);
        TimedSubTask* sub =
            model->createTimedSubTask(static_cast<TimedTask*>(task), QStringLiteral("Review"));
        sub->setValue(QStringLiteral("uniqueID"), QStringLiteral("TS"));
        sub->setValue(QStringLiteral("source"), int(SourceType::team));
        record("TR", static_cast<TimedTask*>(task), SourceType::team)
            ->setValue(QStringLiteral("locked"), true);
        record("LR", find<TimedTask>(QStringLiteral("T")), SourceType::local);
        saveAndWait();
    }
    void TearDown() override {
        model->teamSession().setMember(std::nullopt);
        ScriptObjects::TearDown();
    }

    TimedTaskRecord* record(const char* identifier, TimedTask* on, SourceType source) {
        TimedTaskRecord* made = model->createTimedTaskRecord(on);
        made->setValue(QStringLiteral("uniqueID"), QLatin1String(identifier));
        made->setValue(QStringLiteral("source"), int(source));
        made->setValue(QStringLiteral("note"), QStringLiteral("kept"));
        made->setValue(QStringLiteral("billingState"), 0);
        return made;
    }
    void signIn(TeamMember::Role role) {
        model->teamSession().setMember(TeamMember(QStringLiteral("m-1"), QStringLiteral("t-1"),
                                                  QStringLiteral("Ada"), QStringLiteral("ada@example.org"),
                                                  TeamMember::ActiveState::active, role, std::nullopt, {},
                                                  QString(), true, QString()));
    }
    // What `expression` gives in a run of its own, so read back from the store, as JSON.
    std::string stored(const char* expression) {
        const auto result = run(QByteArray("function main() { return JSON.stringify(") + expression + "); }");
        return result ? result->toVariant().toString().toStdString() : std::string();
    }
};

struct TeamWriteCase {
    const char* sentence;
    TeamMember::Role role;
    const char* script;
    const char* probe;  // read after the run
    const char* before; // what the probe gives in JSON when the write was refused
    const char* after;  // and when it was stored
    bool allowed;
};

void PrintTo(const TeamWriteCase& c, std::ostream* os) {
    *os << c.sentence;
}

class TeamScriptWrites : public TeamScriptObjects, public ::testing::WithParamInterface<TeamWriteCase> {};

TEST_P(TeamScriptWrites, followTheMembersRightsAndARefusalIsAScriptErrorThatStoresNothing) {
    const TeamWriteCase& c = GetParam();
    signIn(c.role);
    const auto answer = run(QByteArray("function main() { try { ") + c.script +
                            "; return 'done'; } catch (e) { return String(e); } }");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->toVariant().toString().toStdString(),
              c.allowed ? "done" : "Error: You may not change this object.");
    EXPECT_EQ(stored(c.probe), c.allowed ? c.after : c.before);
}

using Role = TeamMember::Role;

INSTANTIATE_TEST_SUITE_P(
    Cases, TeamScriptWrites,
    ::testing::Values(
        TeamWriteCase{"a member marks a team record billed", Role::user,
                      "TimeEntry.fromID('TR').billingState = 1", "TimeEntry.fromID('TR').billingState", "0",
                      "1", false},
        TeamWriteCase{"a member bills a team record with a local one through velt", Role::user,
                      "velt.setBillingState(['LR', 'TR'], 1)",
                      "[TimeEntry.fromID('LR').billingState, TimeEntry.fromID('TR').billingState]", "[0,0]",
                      "[1,1]", false},
        TeamWriteCase{"a member renames a team task", Role::user, "TimedTask.fromID('TT').name = 'Mine'",
                      "TimedTask.fromID('TT').name", "\"Design\"", "\"Mine\"", false},
        TeamWriteCase{"a member takes a team task out of its project, which would delete it", Role::user,
                      "TimedTask.fromID('TT').project = null",
                      "TimedTask.fromID('TT') && TimedTask.fromID('TT').project ? "
                      "TimedTask.fromID('TT').project.id : 'none'",
                      "\"TP\"", "\"gone\"", false},
        TeamWriteCase{"a member deletes a team task", Role::user, "TimedTask.fromID('TT').delete()",
                      "TimedTask.fromID('TT') !== null", "true", "false", false},
        TeamWriteCase{"a member archives a team project", Role::user,
                      "Project.fromID('TP').isCompleted = true", "Project.fromID('TP').isCompleted", "false",
                      "true", false},
        TeamWriteCase{"a member deletes a team record an administrator locked", Role::user,
                      "TimeEntry.fromID('TR').delete()", "TimeEntry.fromID('TR') !== null", "true", "false",
                      false},
        TeamWriteCase{"a member edits the note of a team record of an open task", Role::user,
                      "TimeEntry.fromID('TR').note = 'mine'", "TimeEntry.fromID('TR').note", "\"kept\"",
                      "\"mine\"", true},
        TeamWriteCase{"a member renames a team sub-task", Role::user,
                      "TimedSubtask.fromID('TS').name = 'Mine'", "TimedSubtask.fromID('TS').name",
                      "\"Review\"", "\"Mine\"", true},
        TeamWriteCase{"a member moves a local task into a team project", Role::user,
                      "TimedTask.fromID('T').project = Project.fromID('TP')",
                      "TimedTask.fromID('T').project.id", "\"P\"", "\"TP\"", false},
        TeamWriteCase{"a member's script puts a task of its own into a team project", Role::user,
                      "var t = TimedTask.create('NT'); t.name = 'Mine'; t.project = Project.fromID('TP')",
                      "TimedTask.fromID('NT') && TimedTask.fromID('NT').project ? "
                      "TimedTask.fromID('NT').project.id : 'none'",
                      "\"none\"", "\"TP\"", false},
        TeamWriteCase{"an administrator's script puts a task into a team project", Role::admin,
                      "var t = TimedTask.create('NT'); t.name = 'Theirs'; t.project = Project.fromID('TP')",
                      "TimedTask.fromID('NT') && TimedTask.fromID('NT').project ? "
                      "TimedTask.fromID('NT').project.id : 'none'",
                      "\"none\"", "\"TP\"", true},
        TeamWriteCase{"a member bills a local record", Role::user, "velt.setBillingState(['LR'], 1)",
                      "TimeEntry.fromID('LR').billingState", "0", "1", true},
        TeamWriteCase{"an administrator marks a team record billed", Role::admin,
                      "TimeEntry.fromID('TR').billingState = 1", "TimeEntry.fromID('TR').billingState", "0",
                      "1", true},
        TeamWriteCase{"an administrator renames a team task", Role::admin,
                      "TimedTask.fromID('TT').name = 'Theirs'", "TimedTask.fromID('TT').name", "\"Design\"",
                      "\"Theirs\"", true}));

} // namespace
