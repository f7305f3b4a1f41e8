#include "TeamClientFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"

#include "objectstore/TestModel.h"

namespace {

struct VersionCase {
    const char* name;
    const char* recorded;
    bool signedIn;
    bool versionSevenSteps;
    bool memberRefreshed;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

// Writes as an older version left it: no observer runs.
void raw(ObservedObject* object, const char* key, const QVariant& value) {
    object->writeSilently([&] { object->setValue(QLatin1String(key), value); });
}

// A task as an older version left it, in the project or under the parent.
template <class T>
T* task(ObjectContext& context, const char* name, Project* project = nullptr, ATask* parent = nullptr) {
    auto* made = createNewEntity<T>(context);
    raw(made, "name", QLatin1String(name));
    if (project)
        made->setToOne(QStringLiteral("relatedProject"), project);
    if (parent)
        made->setToOne(QStringLiteral("relatedTask"), parent);
    return made;
}

template <class T> void record(ObjectContext& context, ATask* owner, const char* note) {
    auto* made = createNewEntity<T>(context);
    raw(made, "note", QLatin1String(note));
    made->setToOne(QStringLiteral("relatedTask"), owner);
}

} // namespace

// Data as an older version left it: the project Web (rate 80, no flags) with the timed task
// Design (rate 90, rounding up to 5 minutes, two entries) and its sub-task Sketch (rate 90,
// rounding down to 15 minutes, flags 2 and 4); the project Items with the stand-alone
// fixed-rate tasks Logo (one record) and Print (two records). The per-device rounding
// default is up to 15 minutes. The team server knows the member m-1.
class DataModelMigrationTest : public TeamClientFixture {
protected:
    void SetUp() override {
        TeamClientFixture::SetUp();
        server.addAccount(memberJSON("m-1", "Ada"), "pw", "Team");
        view = model->coreDataCoordinator().viewContext();
        model->localPreferences().setDefaultRoundingMethod(PreferencesRoundingMethod::up);
        model->localPreferences().setDefaultRoundingMinutes(15);

        web = createNewEntity<Project>(*view);
        raw(web, "name", QStringLiteral("Web"));
        raw(web, "defaultHourlyRate", 80.0);
        raw(web, "modifierFlags", 0);
        design = createNewEntity<TimedTask>(*view);
        raw(design, "name", QStringLiteral("Design"));
        design->setToOne(QStringLiteral("relatedProject"), web);
        raw(design, "hourlyRate", 90.0);
        raw(design, "roundingMethod", 2);
        raw(design, "roundingMinutes", 5);
        raw(design, "modifierFlags", 0);
        sketch = createNewEntity<TimedSubTask>(*view);
        raw(sketch, "name", QStringLiteral("Sketch"));
        sketch->setToOne(QStringLiteral("relatedTask"), design);
        raw(sketch, "hourlyRate", 90.0);
        raw(sketch, "roundingMethod", 0);
        raw(sketch, "roundingMinutes", 15);
        raw(sketch, "modifierFlags", 6);
        for (int hour : {9, 11}) {
            auto* entry = createNewEntity<TimedTaskRecord>(*view);
            raw(entry, "timeStart", QDateTime(QDate(2024, 3, 18), QTime(hour, 0)));
            raw(entry, "timeEnd", QDateTime(QDate(2024, 3, 18), QTime(hour, 30)));
            entry->setToOne(QStringLiteral("relatedTask"), design);
        }

        items = createNewEntity<Project>(*view);
        raw(items, "name", QStringLiteral("Items"));
        raw(items, "modifierFlags", 0);
        for (const auto& [name, amounts] :
             {std::pair{"Logo", QList<int>{300}}, std::pair{"Print", QList<int>{20, 40}}}) {
            auto* task = createNewEntity<FixedRateTask>(*view);
            raw(task, "name", QLatin1String(name));
            raw(task, "fixedRate", 1.0);
            raw(task, "quantity", double(amounts.first()));
            task->setToOne(QStringLiteral("relatedProject"), items);
            for (int amount : amounts) {
                auto* record = createNewEntity<FixedRateTaskRecord>(*view);
                raw(record, "note", QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(amount));
                record->setToOne(QStringLiteral("relatedTask"), task);
            }
        }
        ASSERT_TRUE(view->save());
    }

    // Runs the migration and waits for its completion.
    void migrate() {
        bool done = false;
        model->migrateDataIfNeeded([&] { done = true; }, client.get());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }, 20000));
        QCoreApplication::processEvents();
    }

    // "<name>: <record notes>" of every task and sub-task of the project, in name order.
    static QStringList outline(Project* project) {
        QStringList lines;
        QList<ATask*> tasks = project->sortedTasks(DataFilter::unfiltered());
        for (ATask* task : QList<ATask*>(tasks)) {
            for (ATask* subtask : task->sortedSubtasks(DataFilter::unfiltered()))
                tasks.append(subtask);
        }
        for (ATask* task : tasks) {
            QStringList notes;
            for (ATaskRecord* record : task->sortedRecords(true))
                notes.append(record->stringValue(QStringLiteral("note")));
            notes.sort();
            lines.append(task->name() + QStringLiteral(": ") + notes.join(QStringLiteral(", ")));
        }
        lines.sort();
        return lines;
    }

    ObjectContext* view = nullptr;
    Project* web = nullptr;
    TimedTask* design = nullptr;
    TimedSubTask* sketch = nullptr;
    Project* items = nullptr;
};

class DataModelMigrationVersionTest : public DataModelMigrationTest,
                                      public ::testing::WithParamInterface<VersionCase> {};

TEST_P(DataModelMigrationVersionTest, RunsTheStepsOfEveryVersionAfterTheRecordedOne) {
    const VersionCase& c = GetParam();
    model->localPreferences().setCurrentModelVersion(QLatin1String(c.recorded));
    if (c.signedIn)
        signIn(QStringLiteral("m-1"));

    migrate();

    EXPECT_EQ(bool(web->modifierFlags() & ModifierFlag::projectRounding), c.versionSevenSteps);
    EXPECT_EQ(bool(items->modifierFlags() & ModifierFlag::projectRounding), c.versionSevenSteps);
    if (c.versionSevenSteps) {
        // Web takes Design's rounding; Items, without a timed task, the per-device default.
        EXPECT_EQ(web->intValue(QStringLiteral("roundingMethod")), 2);
        EXPECT_EQ(web->intValue(QStringLiteral("roundingMinutes")), 5);
        EXPECT_EQ(items->intValue(QStringLiteral("roundingMethod")), 2);
        EXPECT_EQ(items->intValue(QStringLiteral("roundingMinutes")), 15);
        // Design's own rate differs from Web's; its rounding now matches.
        EXPECT_EQ(design->modifierFlags(), ModifierFlag::hourlyRate);
        // Sub-tasks round like their task and carry no rounding bits.
        EXPECT_EQ(sketch->intValue(QStringLiteral("roundingMinutes")), 5);
        EXPECT_EQ(sketch->intValue(QStringLiteral("roundingMethod")), 2);
        EXPECT_EQ(sketch->modifierFlags(), 0);
    } else {
        EXPECT_EQ(design->modifierFlags(), 0);
        EXPECT_EQ(sketch->intValue(QStringLiteral("roundingMinutes")), 15);
        EXPECT_EQ(sketch->modifierFlags(), 6);
    }

    // The structural steps run every time: the task's own records go to a sub-task of their
    // own, and every fixed-rate record becomes an item of the project's group.
    const QString subtask = localized(QStringLiteral("Subtask"));
    const QString group = localized(QStringLiteral("FixedRateTaskConvertGroupName"));
    EXPECT_EQ(outline(web), (QStringList{"Design [" + subtask + "]: , ", "Design: ", "Sketch: "}));
    EXPECT_EQ(outline(items),
              (QStringList{group + ": ", "Logo: Logo 300", "Print: Print 20", "Print: Print 40"}));
    EXPECT_EQ(
        items->sortedTasks(DataFilter::unfiltered()).first()->roundedTimeSpent(DataFilter::unfiltered()), 0);

    if (c.memberRefreshed) {
        // The member's working times arrive whenever the server answers.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                return Preferences::fetch(*view)->stringValue(QStringLiteral("workingTimes")) ==
                       QStringLiteral("0,28800,28800,28800,28800,28800,0");
            },
            20000));
        EXPECT_TRUE(session->member()->isMe());
    }
    EXPECT_EQ(server.requests("GET /v1/team/members/me").size(), c.memberRefreshed ? 1 : 0);
    EXPECT_EQ(model->localPreferences().currentModelVersion(),
              model->coreDataCoordinator().currentModelVersion());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DataModelMigrationVersionTest,
    ::testing::Values(VersionCase{"never_migrated", "0", true, true, true},
                      VersionCase{"version_6_signed_in", "6", true, true, true},
                      VersionCase{"version_6_signed_out", "6", false, true, false},
                      VersionCase{"version_7", "7", true, false, true},
                      VersionCase{"version_8", "8", true, false, false},
                      VersionCase{"version_10_is_above_7_and_8", "10", true, false, false}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST_F(DataModelMigrationTest, ASecondRunFindsNothingLeftToChange) {
    migrate();
    const QStringList first = outline(web) + outline(items);
    const qint64 flags = design->modifierFlags();
    model->localPreferences().setCurrentModelVersion(QStringLiteral("0"));
    migrate();
    EXPECT_EQ(outline(web) + outline(items), first);
    EXPECT_EQ(design->modifierFlags(), flags);
}

// The structural steps ask the store which tasks hold records and sub-tasks; each shape that
// needs no step keeps its records where they are.
TEST_F(DataModelMigrationTest, LeavesTasksThatNeedNoStructuralStepAsTheyAre) {
    // Web: a task with records and no sub-tasks, one with a sub-task and no records.
    record<TimedTaskRecord>(*view, task<TimedTask>(*view, "Solo", web), "solo 1");
    task<TimedSubTask>(*view, "Child", nullptr, task<TimedTask>(*view, "Parent", web));
    // Items: a fixed-rate task without records, one with records and an item of its own.
    task<FixedRateTask>(*view, "Empty", items);
    auto* bundle = task<FixedRateTask>(*view, "Bundle", items);
    record<FixedRateTaskRecord>(*view, bundle, "bundle 1");
    record<FixedRateTaskRecord>(*view, task<FixedRateSubTask>(*view, "Part", nullptr, bundle), "part 1");
    // No project: nowhere to put a group.
    auto* loose = task<FixedRateTask>(*view, "Loose");
    record<FixedRateTaskRecord>(*view, loose, "loose 1");
    // Shop already has a group, which takes the converted records.
    auto* shop = createNewEntity<Project>(*view);
    raw(shop, "name", QStringLiteral("Shop"));
    auto* catalogue = task<FixedRateTask>(*view, "Catalogue", shop);
    record<FixedRateTaskRecord>(*view, task<FixedRateSubTask>(*view, "Mug", nullptr, catalogue), "mug 1");
    record<FixedRateTaskRecord>(*view, task<FixedRateTask>(*view, "Poster", shop), "poster 1");
    ASSERT_TRUE(view->save());

    migrate();

    const QString subtask = localized(QStringLiteral("Subtask"));
    const QString group = localized(QStringLiteral("FixedRateTaskConvertGroupName"));
    EXPECT_EQ(outline(web), (QStringList{"Child: ", "Design [" + subtask + "]: , ",
                                         "Design: ", "Parent: ", "Sketch: ", "Solo: solo 1"}));
    EXPECT_EQ(outline(items), (QStringList{"Bundle: bundle 1", "Empty: ", group + ": ", "Logo: Logo 300",
                                           "Part: part 1", "Print: Print 20", "Print: Print 40"}));
    EXPECT_EQ(outline(shop), (QStringList{"Catalogue: ", "Mug: mug 1", "Poster: poster 1"}));
    EXPECT_FALSE(loose->isDeleted());
    EXPECT_EQ(loose->sortedRecords(true).size(), 1);
}

TEST_F(DataModelMigrationTest, AFailedSaveLeavesTheVersionForTheNextStart) {
    model->localPreferences().setCurrentModelVersion(QStringLiteral("6"));
    // Another writer makes the file refuse new rows, so that the save fails.
    ASSERT_TRUE(TestModel::refuseNewRows(model->coreDataCoordinator().storePath(), QStringLiteral("adata")));

    migrate();
    EXPECT_EQ(model->localPreferences().currentModelVersion(), QStringLiteral("6"));
}
