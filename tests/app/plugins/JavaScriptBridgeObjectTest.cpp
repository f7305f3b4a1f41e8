#include "app/Classes/plugins/JavaScriptBridgeObject.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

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

} // namespace
