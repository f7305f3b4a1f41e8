#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "PluginRunFixture.h"

namespace {

// Script objects read and write through to the store; "now" is 20 March 2024, 12:00 Berlin.
class ScriptProperties : public PluginRunFixture {
protected:
    void SetUp() override {
        PluginRunFixture::SetUp();
        Project* project = model->createProject(SourceType::local);
        project->setValue(QStringLiteral("uniqueID"), QStringLiteral("P"));
        saveAndWait();
    }

    // The script's value as a list.
    QVariantList values(const QByteArray& body) {
        const auto result = run("function main() {" + body + "}");
        return result ? result->toVariant().toList() : QVariantList();
    }

    static QVariant null() { return QVariant::fromValue(nullptr); }
};

TEST_F(ScriptProperties, aNewTimedTaskReadsTheStoreDefaults) {
    const QVariantList read = values(
        "var t = TimedTask.create('t'); t.project = Project.fromID('P');"
        "var n = TimedTask.create('n');"
        "return [n.name, n.project, n.startDate, n.dueDate, n.isCompleted, n.billable, n.hourlyRate,"
        "        n.plannedBudget, n.plannedDuration, n.roundingMethod, n.roundingMinutes, t.project.id];");
    EXPECT_EQ(read, (QVariantList{"", null(), null(), null(), false, true, 0.0, 0.0, 0.0, 1.0, 1.0, "P"}));
}

TEST_F(ScriptProperties, writesAreStoredAndNullClears) {
    const QVariantList read =
        values("var t = TimedTask.create('t'); t.project = Project.fromID('P');"
               "t.name = 'Design'; t.hourlyRate = 80; t.plannedDuration = 7200; t.billable = false;"
               "t.dueDate = new Date(Date.UTC(2024, 2, 22, 9, 0, 0));"
               "var before = [t.name, t.hourlyRate, t.plannedBudget, t.billable, t.dueDate.getTime()];"
               "t.name = null; t.hourlyRate = null; t.dueDate = null; t.plannedDuration = NaN;"
               "return before.concat([t.name, t.hourlyRate, t.dueDate, t.plannedDuration]);");
    EXPECT_EQ(read, (QVariantList{"Design", 80.0, 160.0, false, 1711098000000.0, null(), 0.0, null(), 0.0}))
        << "the task works its budget out from duration and rate; NaN is never stored";
    TimedTask* task = find<TimedTask>(QStringLiteral("t"));
    ASSERT_TRUE(task);
    EXPECT_FALSE(task->value(QStringLiteral("hourlyRate")).isValid());
    EXPECT_FALSE(task->value(QStringLiteral("plannedDuration")).isValid());
}

struct NumberCase {
    const char* written;
    QVariant read;
};

class RoundingMinutes : public ScriptProperties, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(RoundingMinutes, keepWholeMinutesOfAtLeastOne) {
    const QVariantList read = values(QByteArray("var t = TimedTask.create('t'); t.roundingMinutes = ") +
                                     GetParam().written + "; return [t.roundingMinutes];");
    EXPECT_EQ(read, QVariantList{GetParam().read}) << GetParam().written;
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundingMinutes,
                         ::testing::Values(NumberCase{"0", 1.0}, NumberCase{"-5", 1.0},
                                           NumberCase{"null", 1.0}, NumberCase{"NaN", 1.0},
                                           NumberCase{"15.9", 15.0}, NumberCase{"'30'", 30.0}));

TEST_F(ScriptProperties, datesAtOrBeforeTheEpochClear) {
    const QVariantList read =
        values("var t = TimedTask.create('t');"
               "t.startDate = new Date(0); var atEpoch = t.startDate;"
               "t.startDate = new Date(1000); return [atEpoch, t.startDate.getTime()];");
    EXPECT_EQ(read, (QVariantList{null(), 1000.0}));
}

TEST_F(ScriptProperties, completingStampsTheTimeOfEachWrite) {
    run("function main() { var t = TimedTask.create('t'); t.project = Project.fromID('P'); t.isCompleted = "
        "true; }");
    Clock::advanceForTesting(3600);
    const QVariantList read =
        values("var t = TimedTask.fromID('t'); t.isCompleted = true; return [t.isCompleted];");
    EXPECT_EQ(read, QVariantList{true});
    EXPECT_EQ(find<TimedTask>(QStringLiteral("t"))->completedDate(), at(2024, 3, 20, 13));
    values("TimedTask.fromID('t').isCompleted = false; return [];");
    EXPECT_EQ(find<TimedTask>(QStringLiteral("t"))->completedDate(), std::nullopt);
}

TEST_F(ScriptProperties, newCategoriesAndProjectsTakeTheNextPaletteColour) {
    const QVariantList read = values("var c = Category.create('c'); var p = Project.create('p');"
                                     "return [c.name, p.name, c.color > 0, p.color > 0, p.category];");
    EXPECT_EQ(read, (QVariantList{"", "", true, true, null()}));
    ASSERT_TRUE(fetch<ProjectCategory>(*view, QStringLiteral("c")));
    ASSERT_TRUE(find<Project>(QStringLiteral("p"))) << "categories and projects are never marked";
}

TEST_F(ScriptProperties, anExpenseCarriesOneRecordWithItsUser) {
    const QVariantList read =
        values("var g = ExpenseGroup.create('g'); g.project = Project.fromID('P');"
               "var x = Expense.create('x'); var fresh = [x.userID, x.purchaseDate.getTime(), x.quantity, "
               "x.price, x.group];"
               "x.group = g; x.userID = 'member-7'; x.price = 12.5; x.quantity = 3; x.note = null;"
               "return fresh.concat([x.userID, x.group.id, x.note]);");
    EXPECT_EQ(read, (QVariantList{"ID_LOCAL_USER", double(at(2024, 3, 20, 12).toMSecsSinceEpoch()), 0.0, 0.0,
                                  null(), "member-7", "g", null()}));
    FixedRateSubTask* item = find<FixedRateSubTask>(QStringLiteral("x"));
    ASSERT_TRUE(item);
    const QList<ATaskRecord*> records = item->sortedRecords(true);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()->userID(), QStringLiteral("member-7"));
}

TEST_F(ScriptProperties, aNewTimeEntryStartsAndEndsAtTheMinuteOfItsCreation) {
    Clock::setNowForTesting(at(2024, 3, 20, 12, 0, 42));
    const QVariantList read = values("var e = TimeEntry.create('e');"
                                     "return [e.timeStart.getTime(), e.timeEnd.getTime(), e.userID, e.note,"
                                     "        e.billingState, e.parentTask];");
    const double minute = double(at(2024, 3, 20, 12).toMSecsSinceEpoch());
    EXPECT_EQ(read, (QVariantList{minute, minute, "ID_LOCAL_USER", "", 0.0, null()}));
}

TEST_F(ScriptProperties, recordTimesLoseTheirSecondsWhenTheEndChanges) {
    const QVariantList read = values(
        "var e = TimeEntry.create('e'); e.parentTask = TimedTask.create('t'); e.parentTask.project = "
        "Project.fromID('P');"
        "e.timeStart = new Date(2024, 2, 20, 9, 0, 30); var startOnly = e.timeStart.getSeconds();"
        "e.timeEnd = new Date(2024, 2, 20, 10, 15, 42);"
        "var clipped = [e.timeStart.getHours(), e.timeStart.getMinutes(), e.timeStart.getSeconds(),"
        "               e.timeEnd.getMinutes(), e.timeEnd.getSeconds()];"
        "e.timeEnd = new Date(2024, 2, 20, 8, 0, 0); var reversed = e.timeEnd < e.timeStart;"
        "e.timeStart = new Date(0); var epoch = e.timeStart.getTime();"
        "e.timeStart = new Date(60000); e.billingState = 2;"
        "return [startOnly].concat(clipped, [reversed, epoch, e.timeStart.getTime(), e.billingState]);");
    EXPECT_EQ(read, (QVariantList{30.0, 9.0, 0.0, 0.0, 15.0, 0.0, true,
                                  double(at(2024, 3, 20, 12).toMSecsSinceEpoch()), 60000.0, 2.0}));
    TimedTaskRecord* record = find<TimedTaskRecord>(QStringLiteral("e"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->countedBillingState(), TaskRecordBillingState::paid);
}

} // namespace
