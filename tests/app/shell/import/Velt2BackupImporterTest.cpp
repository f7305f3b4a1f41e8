#include "ImportFixture.h"

#include "app/Classes/import/Velt2BackupImporter.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/previous/PreviousStore.h"

#include "Plinth/Localization.h"
#include "support/legacystore/LegacyStoreFile.h"

// A store of the previous version: the category Clients with the project Web, holding the
// timed task Design (its sub-task Sketch with an entry and an entry deleted there), the mileage
// task Trips with a trip, the fixed-rate task Items with the item Logo, the lone fixed-rate
// task Hosting, the task Gone and Design's sub-task Dropped with its entry, deleted there.
class Velt2BackupImporterTest : public ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        path = home.filePath(QStringLiteral("Velt2.storedata"));
        LegacyStoreFile file(path, PreviousStore::model());
        const auto entity = [&](const char* name) {
            return QString::number(file.entity(QLatin1String(name)));
        };
        const QStringList rows{
            "INSERT INTO ZPROJECTCATEGORY (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZSOURCE, ZREVISION) VALUES (1, " +
                entity("ProjectCategory") + ", 'Clients', 'c-1', 0, 1)",
            "INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZSOURCE, ZREVISION, ZCATEGORY) VALUES (1, " +
                entity("Project") + ", 'Web', 'p-1', 0, 1, 1)",
            "INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZREVISION, ZRELATEDPROJECT) VALUES (2, " +
                entity("TimedTask") + ", 'Design', 't-1', 1, 1)",
            "INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZREVISION, ZRELATEDTASK) VALUES (3, " +
                entity("TimedSubTask") + ", 'Sketch', 't-2', 1, 2)",
            "INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZREVISION, ZRELATEDPROJECT) VALUES (4, " +
                entity("MileageTask") + ", 'Trips', 't-3', 1, 1)",
            "INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZREVISION, ZRELATEDPROJECT) VALUES (5, " +
                entity("FixedRateTask") + ", 'Items', 't-4', 1, 1)",
            "INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZREVISION, ZFIXEDRATE, ZRELATEDTASK) VALUES "
            "(6, " +
                entity("FixedRateSubTask") + ", 'Logo', 't-5', 1, 300.0, 5)",
            "INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZREVISION, ZFIXEDRATE, ZRELATEDPROJECT) "
            "VALUES (7, " +
                entity("FixedRateTask") + ", 'Hosting', 't-6', 1, 20.0, 1)",
            "INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZREVISION, ZRELATEDPROJECT) VALUES (8, " +
                entity("TimedTask") + ", 'Gone', 't-9', -1, 1)",
            "INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZREVISION, ZRELATEDTASK) VALUES (9, " +
                entity("TimedSubTask") + ", 'Dropped', 't-7', -1, 2)",
            "INSERT INTO ZATASKRECORD (Z_PK, Z_ENT, ZUNIQUEID, ZREVISION, ZTIMESTART, ZTIMEEND, "
            "ZRELATEDTASK) "
            "VALUES (5, " +
                entity("TimedTaskRecord") + ", 'r-7', 1, 732445200.0, 732448800.0, 9)",
            "INSERT INTO ZATASKRECORD (Z_PK, Z_ENT, ZUNIQUEID, ZREVISION, ZTIMESTART, ZTIMEEND, "
            "ZRELATEDTASK) "
            "VALUES (1, " +
                entity("TimedTaskRecord") + ", 'r-1', 1, 732445200.0, 732448800.0, 3)",
            "INSERT INTO ZATASKRECORD (Z_PK, Z_ENT, ZUNIQUEID, ZREVISION, ZTIMESTART, ZTIMEEND, "
            "ZRELATEDTASK) "
            "VALUES (2, " +
                entity("TimedTaskRecord") + ", 'r-8', -1, 732445200.0, 732448800.0, 3)",
            "INSERT INTO ZATASKRECORD (Z_PK, Z_ENT, ZUNIQUEID, ZREVISION, ZTRAVELEDDISTANCE, ZRELATEDTASK) "
            "VALUES (3, " +
                entity("MileageTaskRecord") + ", 'r-3', 1, 42000.0, 4)",
            "INSERT INTO ZATASKRECORD (Z_PK, Z_ENT, ZUNIQUEID, ZREVISION, ZNOTE, ZRELATEDTASK) VALUES (4, " +
                entity("FixedRateTaskRecord") + ", 'r-5', 1, 'logo item', 6)",
        };
        for (const QString& row : rows)
            ASSERT_TRUE(file.exec(row.toUtf8())) << row.toStdString();
    }

    void runPreviousImport() {
        auto importer = std::make_shared<Velt2BackupImporter>(path, model(), world->syncController());
        const std::optional<ImportError> error = importer->prepareImportData();
        ASSERT_FALSE(error) << error->detailedError.toStdString();
        std::weak_ptr<Velt2BackupImporter> watched = importer;
        importer->startImport(false);
        importer.reset();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return watched.expired(); }, 20000));
    }
    // Each task as "parent/name" (the project's name for tasks of the project).
    QStringList tasks() {
        QStringList result;
        for (ManagedObject* task :
             fetch(view(), ATask::entityName(), std::nullopt, std::nullopt, std::nullopt)) {
            ManagedObject* parent = task->toOne(QStringLiteral("relatedTask"));
            if (!parent)
                parent = task->toOne(QStringLiteral("relatedProject"));
            result.append((parent ? parent->value(QStringLiteral("name")).toString() : QString()) + u'/' +
                          task->value(QStringLiteral("name")).toString());
        }
        result.sort();
        return result;
    }

    QString path;
};

TEST_F(Velt2BackupImporterTest, carriesThePreviousDataOverAndASecondImportAddsNothing) {
    const QString group = localized(QStringLiteral("FixedRateTaskConvertGroupName"));
    const QStringList expectedTasks = [&] {
        QStringList list{"Design/Sketch", "Items/Logo",   "Web/Design",      "Web/Items",
                         "Web/Trips",     "Web/" + group, group + "/Hosting"};
        list.sort();
        return list;
    }();
    for (int pass = 0; pass < 2; ++pass) {
        runPreviousImport();
        EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Web")}) << pass;
        EXPECT_EQ(tasks(), expectedTasks) << pass;
        const auto stored = records();
        EXPECT_TRUE(stored.contains(QStringLiteral("r-1"))) << pass;
        EXPECT_TRUE(stored.contains(QStringLiteral("r-3"))) << pass;
        EXPECT_FALSE(stored.contains(QStringLiteral("r-8"))) << "deleted there, not brought back";
        EXPECT_FALSE(stored.contains(QStringLiteral("r-7"))) << "its sub-task was deleted there";
        auto* logo = fetch(view(), ATask::entityName(), QStringLiteral("t-5"));
        ASSERT_TRUE(logo);
        const QList<ManagedObject*> items = logo->toMany(QStringLiteral("records"));
        ASSERT_EQ(items.size(), 1) << pass;
        EXPECT_EQ(items.first()->value(QStringLiteral("note")).toString(), QStringLiteral("logo item"));
        auto* web = fetch(view(), Project::entityName(), QStringLiteral("p-1"));
        ASSERT_TRUE(web);
        ASSERT_TRUE(web->toOne(QStringLiteral("relatedCategory")));
        EXPECT_EQ(web->toOne(QStringLiteral("relatedCategory"))->value(QStringLiteral("uniqueID")).toString(),
                  QStringLiteral("c-1"));
    }
}

TEST_F(Velt2BackupImporterTest, tasksAlreadyPresentReceiveTheSubTasksAndRecordsTheyLack) {
    Project* web = model().createProject(SourceType::local);
    web->setValue(QStringLiteral("uniqueID"), QStringLiteral("p-1"));
    web->setValue(QStringLiteral("name"), QStringLiteral("Web"));
    const auto makeTask = [&](TaskType type, const QString& id, const QString& name) {
        ATask* task = model().createTask(web, type);
        task->setValue(QStringLiteral("uniqueID"), id);
        task->setValue(QStringLiteral("name"), name);
        return task;
    };
    makeTask(TaskType::timed, QStringLiteral("t-1"), QStringLiteral("Design here"));
    ATask* trips = makeTask(TaskType::mileage, QStringLiteral("t-3"), QStringLiteral("Trips here"));
    save();

    runPreviousImport();
    const QStringList present = tasks();
    EXPECT_TRUE(present.contains(QStringLiteral("Design here/Sketch")));
    EXPECT_TRUE(present.contains(QStringLiteral("Web/Design here"))) << "the task itself is left as it was";
    EXPECT_FALSE(present.contains(QStringLiteral("Web/Trips")));
    ManagedObject* trip = fetch(view(), ATaskRecord::entityName(), QStringLiteral("r-3"));
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->toOne(QStringLiteral("relatedTask")), trips);
}
