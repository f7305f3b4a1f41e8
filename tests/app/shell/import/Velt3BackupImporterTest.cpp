#include "ImportFixture.h"

#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/VeltObjectModel.h"
#include "objectstore/TestModel.h"
#include "platform/objectstore/SqliteConnection.h"
#include "Plinth/Localization.h"

#include <QtCore/QFile>
#include <QtCore/QTimeZone>

class Velt3BackupImporterTest : public ImportFixture {
protected:
    // The store as the backup holds it, and a later state of the store: a local edit newer
    // than the backup, a local copy older than the backup's, a record deleted since, one
    // that the backup holds as deleted, and one made after the backup.
    void SetUp() override {
        ImportFixture::SetUp();
        TimedTask* task = makeTask(QStringLiteral("Garden"), QStringLiteral("Digging"));
        const auto edited = makeRecord(task, QStringLiteral("backup edited"), t0);
        const auto stale = makeRecord(task, QStringLiteral("backup newer"), t0);
        const auto removed = makeRecord(task, QStringLiteral("backup only"), t0);
        const auto deleted = makeRecord(task, QStringLiteral("deleted in backup"), t0);
        deleted->setValue(QStringLiteral("revision"), qint64(-1));
        auto* absence = createNewEntity<NonWorkingRecord>(view());
        absence->setValue(QStringLiteral("timeEnd"), t0);
        ids = {edited->value(QStringLiteral("uniqueID")).toString(),
               stale->value(QStringLiteral("uniqueID")).toString(),
               removed->value(QStringLiteral("uniqueID")).toString(),
               deleted->value(QStringLiteral("uniqueID")).toString(),
               absence->value(QStringLiteral("uniqueID")).toString()};
        backupPath = backup(QStringLiteral("backup.data"));

        edit(edited, QStringLiteral("local edit"), t0.addSecs(7200));
        edit(stale, QStringLiteral("local stale"), t0.addSecs(-7200));
        view().deleteObject(removed);
        view().deleteObject(deleted);
        view().deleteObject(absence);
        Project* later = model().createProject(SourceType::local);
        later->setValue(QStringLiteral("name"), QStringLiteral("Later"));
        makeRecord(static_cast<TimedTask*>(model().createTask(later, TaskType::timed)),
                   QStringLiteral("made later"), t0);
        save();
    }

    const QDateTime t0 = QDateTime(QDate(2024, 2, 29), QTime(10, 0), QTimeZone::utc());
    QStringList ids;
    QString backupPath;
};

TEST_F(Velt3BackupImporterTest, addingKeepsNewerDataAndDoesNotReviveDeletions) {
    const QByteArray before = digest(backupPath);
    runImport(backupPath, false);

    const auto stored = records();
    const struct {
        const char* sentence;
        int id;
        std::optional<QString> note;
        QDateTime modified;
    } cases[] = {
        {"a newer local edit is kept", 0, QStringLiteral("local edit"), t0.addSecs(7200)},
        {"an older local copy takes the backup's values and date", 1, QStringLiteral("backup newer"), t0},
        {"a record deleted since comes back", 2, QStringLiteral("backup only"), t0},
        {"a record deleted in the backup stays deleted", 3, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(stored.contains(ids.at(c.id)), c.note.has_value()) << c.sentence;
        if (c.note) {
            EXPECT_EQ(stored.value(ids.at(c.id)).first, *c.note) << c.sentence;
            EXPECT_EQ(stored.value(ids.at(c.id)).second, c.modified) << c.sentence;
        }
    }
    EXPECT_TRUE(stored.contains(ids.at(4))) << "the absence deleted since comes back";
    EXPECT_EQ(stored.size(), 5) << "the record made after the backup stays too";
    EXPECT_EQ(projectNames(), (QStringList{QStringLiteral("Garden"), QStringLiteral("Later")}));
    EXPECT_EQ(digest(backupPath), before);
    EXPECT_EQ(done, QVariantList{QVariant()});
    EXPECT_EQ(syncFinished, 1);
}

TEST_F(Velt3BackupImporterTest, replacingLeavesOnlyTheBackupsLiveObjects) {
    runImport(backupPath, true);

    const auto stored = records();
    EXPECT_EQ(QSet<QString>(stored.keyBegin(), stored.keyEnd()),
              (QSet<QString>{ids.at(0), ids.at(1), ids.at(2), ids.at(4)}));
    EXPECT_EQ(stored.value(ids.at(0)).first, QStringLiteral("backup edited"));
    EXPECT_EQ(stored.value(ids.at(1)).first, QStringLiteral("backup newer"));
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Garden")});
}

TEST_F(Velt3BackupImporterTest, aBrokenBackupIsRefusedAndChangesNothing) {
    const QString foreign = home.filePath(QStringLiteral("foreign.data"));
    {
        SqliteConnection connection;
        ASSERT_TRUE(connection.open(foreign));
        ASSERT_TRUE(
            connection.execute(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)")));
    }
    const QString newer = home.filePath(QStringLiteral("newer.data"));
    ASSERT_TRUE(QFile::copy(backupPath, newer));
    {
        SqliteConnection connection;
        ASSERT_TRUE(connection.open(newer));
        ASSERT_TRUE(
            connection.execute(QStringLiteral("UPDATE meta SET value = '999' WHERE key = 'model_version'")));
    }
    QFile whole(backupPath);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const auto write = [&](const QString& name, const QByteArray& content) {
        const QString path = home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    };
    const struct {
        const char* sentence;
        QString path;
        QString key;
    } cases[] = {
        {"empty", write(QStringLiteral("empty.data"), {}), QStringLiteral("BackupImportNotABackup")},
        {"truncated", write(QStringLiteral("truncated.data"), bytes.left(bytes.size() / 2)),
         QStringLiteral("BackupImportNotABackup")},
        {"not SQLite", write(QStringLiteral("text.data"), QByteArray("id,note\n1,hello\n").repeated(500)),
         QStringLiteral("BackupImportNotABackup")},
        {"another program's database", foreign, QStringLiteral("BackupImportNotABackup")},
        {"a newer version", newer, QStringLiteral("BackupImportNewerVersion")},
        {"missing", home.filePath(QStringLiteral("missing.data")), QStringLiteral("BackupImportCopyFailed")},
    };
    const auto stored = records();
    for (const auto& c : cases) {
        const QByteArray before = digest(c.path);
        auto refused = importer(c.path);
        const std::optional<ImportError> error = refused->prepareImportData();
        ASSERT_TRUE(error) << c.sentence;
        EXPECT_TRUE(error->detailedError.startsWith(localized(c.key))) << c.sentence;
        EXPECT_EQ(error->domain, QStringLiteral("DataModelErrorDomain")) << c.sentence;
        EXPECT_TRUE(refused->workingFolder().isEmpty()) << c.sentence;
        EXPECT_EQ(digest(c.path), before) << c.sentence;
    }
    EXPECT_EQ(records(), stored);
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(Velt3BackupImporterTest, aStoreCopiedWithItsWriteAheadLogIsImportedWhole) {
    const QString live = home.filePath(QStringLiteral("open.data"));
    const QString copy = home.filePath(QStringLiteral("copied.data"));
    {
        auto store = ObjectStore::open(live, makeVeltObjectModel());
        ASSERT_TRUE(store);
        ObjectContext context(store, ObjectContext::ConcurrencyType::privateQueue);
        context.performAndWait([&] {
            ManagedObject* project = createNewEntity(context, Project::entityName());
            project->setValue(QStringLiteral("name"), QStringLiteral("Logged"));
            ASSERT_TRUE(context.save());
        });
        // Copied while in use: the save is still in the log.
        ASSERT_TRUE(QFile::exists(live + QStringLiteral("-wal")));
        ASSERT_TRUE(QFile::copy(live, copy));
        ASSERT_TRUE(QFile::copy(live + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
    }
    const QByteArray before = digest(copy);
    runImport(copy, false);
    EXPECT_TRUE(projectNames().contains(QStringLiteral("Logged")));
    EXPECT_EQ(digest(copy), before);
}

TEST_F(Velt3BackupImporterTest, cancellingEndsAtOnceAndStoresNothing) {
    TimedTask* task = makeTask(QStringLiteral("Big"), QStringLiteral("Many"));
    for (int i = 0; i < 3000; ++i)
        makeRecord(task, QString::number(i), t0);
    const QString big = backup(QStringLiteral("big.data"));
    for (ManagedObject* project :
         fetch(view(), Project::entityName(), std::nullopt, std::nullopt, std::nullopt))
        if (project->value(QStringLiteral("name")) == QStringLiteral("Big"))
            view().deleteObject(project);
    save();
    const auto stored = records();

    auto running = importer(big);
    ASSERT_FALSE(running->prepareImportData());
    std::weak_ptr<Velt3BackupImporter> watched = running;
    running->startImport(false);
    const QString folder = running->workingFolder();
    running.reset();
    model().performAction(DataModel::Event::databaseImportingCancelled);
    EXPECT_EQ(done.size(), 1) << "the end is announced at once";
    EXPECT_EQ(syncFinished, 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return watched.expired(); }, 20000));
    EXPECT_EQ(done.size(), 1) << "and only once";
    EXPECT_EQ(records(), stored);
    EXPECT_FALSE(QFile::exists(folder));
}

// Every record comes back under its own task, past a task the backup holds as deleted and
// through sub-tasks, and a task of many records reports its progress in steps, ending whole.
TEST_F(Velt3BackupImporterTest, replacingPutsEveryRecordUnderItsTaskAndReportsProgressInSteps) {
    const QMap<QString, int> counts{{QStringLiteral("One"), 3},
                                    {QStringLiteral("Gone"), 2},
                                    {QStringLiteral("Many"), 1000},
                                    {QStringLiteral("Sub A"), 2},
                                    {QStringLiteral("Sub B"), 1}};
    TimedTask* one = makeTask(QStringLiteral("First"), QStringLiteral("One"));
    auto* gone = static_cast<TimedTask*>(model().createTask(one->relatedProject(), TaskType::timed));
    gone->setValue(QStringLiteral("name"), QStringLiteral("Gone"));
    TimedTask* many = makeTask(QStringLiteral("Second"), QStringLiteral("Many"));
    auto* parent = static_cast<TimedTask*>(model().createTask(many->relatedProject(), TaskType::timed));
    parent->setValue(QStringLiteral("name"), QStringLiteral("Parent"));
    TimedTask* subA = model().createTimedSubTask(parent, QStringLiteral("Sub A"));
    TimedTask* subB = model().createTimedSubTask(parent, QStringLiteral("Sub B"));
    QMap<QString, QStringList> expected;
    for (TimedTask* task : {one, gone, many, subA, subB}) {
        const QString name = task->stringValue(QStringLiteral("name"));
        for (int i = 0; i < counts.value(name); ++i) {
            makeRecord(task, name + QString::number(i), t0);
            expected[name].append(name + QString::number(i));
        }
    }
    expected.remove(QStringLiteral("Gone"));
    gone->setValue(QStringLiteral("revision"), qint64(-1));
    const QString path = backup(QStringLiteral("tasks.data"));

    QObject listener;
    QList<double> steps;
    model().addObserver(
        &listener,
        [&](EventProtocol*, const QVariant& value) { steps.append(value.toList().value(0).toDouble()); },
        DataModel::Event::databaseImporting);
    runImport(path, true);
    model().removeObserver(&listener);

    QMap<QString, QStringList> stored;
    for (ManagedObject* object :
         fetch(view(), ATaskRecord::entityName(), std::nullopt, std::nullopt, std::nullopt)) {
        auto* record = static_cast<ATaskRecord*>(object);
        const QString task =
            record->relatedTask() ? record->relatedTask()->stringValue(QStringLiteral("name")) : QString();
        if (expected.contains(task))
            stored[task].append(record->value(QStringLiteral("note")).toString());
    }
    for (QStringList& notes : stored)
        notes.sort();
    for (QStringList& notes : expected)
        notes.sort();
    EXPECT_EQ(stored, expected);
    EXPECT_LE(steps.size(), 150) << "not an event per record";
    EXPECT_TRUE(steps.contains(1.0));
}

// The store takes the backup's projects and tasks in the save's transaction, with the old
// data deleted in it, and then refuses the first record: none of it is kept.
TEST_F(Velt3BackupImporterTest, aReplaceThatFailsPartWayKeepsTheOldRecordsTasksAndSettings) {
    auto* settings = createNewEntity<Preferences>(view());
    settings->setValue(QStringLiteral("currencyCode"), QStringLiteral("EUR"));
    save();
    const auto tasks = [this] {
        QStringList names;
        for (ManagedObject* task :
             fetch(view(), ATask::entityName(), std::nullopt, std::nullopt, std::nullopt))
            names.append(task->value(QStringLiteral("uniqueID")).toString());
        names.sort();
        return names;
    };
    const auto stored = records();
    const QStringList projects = projectNames();
    const QStringList storedTasks = tasks();
    const QString store = model().coreDataCoordinator().storePath();
    ASSERT_TRUE(TestModel::refuseNewRows(store, QStringLiteral("record")));
    runImport(backupPath, true);
    ASSERT_TRUE(TestModel::acceptNewRows(store, QStringLiteral("record")));

    EXPECT_EQ(done, QVariantList{localized(QStringLiteral("BackupImportSaveFailed"))});
    EXPECT_EQ(records(), stored);
    EXPECT_EQ(projectNames(), projects);
    EXPECT_EQ(tasks(), storedTasks);
    QVariantList currencies;
    for (ManagedObject* preferences :
         fetch(view(), Preferences::entityName(), std::nullopt, std::nullopt, std::nullopt))
        currencies.append(preferences->value(QStringLiteral("currencyCode")));
    EXPECT_TRUE(currencies.contains(QStringLiteral("EUR"))) << "the synced settings stay";
}

TEST_F(Velt3BackupImporterTest, aCancelledReplaceEndsAtOnceAndStoresNothing) {
    expectACancelEndsAtOnceAndStoresNothing(importer(backupPath));
}

// A replaced record is a copy of the backup's: every value it has, its own revision started
// again, and where the backup holds none, what a new record holds.
TEST_F(Velt3BackupImporterTest, aReplacedRecordTakesTheBackupsValuesAndANewRecordsWhereItHasNone) {
    TimedTask* task = makeTask(QStringLiteral("Copies"), QStringLiteral("Copy"));
    ATaskRecord* full = makeRecord(task, QStringLiteral("full"), t0);
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, QVariant>>{{"billingState", qint64(2)},
                                                                 {"locked", true},
                                                                 {"userID", QStringLiteral("member-7")},
                                                                 {"revision", qint64(12)},
                                                                 {"timeEnd", t0.addSecs(90)}})
        full->writeSilently([&] { full->setValue(QLatin1String(key), value); });
    ATaskRecord* sparse = makeRecord(task, QStringLiteral("sparse"), t0);
    for (const char* key : {"note", "billingState", "locked", "userID", "timeEnd"})
        sparse->writeSilently([&] { sparse->setValue(QLatin1String(key), QVariant()); });
    const QString fullID = full->uniqueID();
    const QString sparseID = sparse->uniqueID();
    const QVariantMap fullValues = full->attributeValues();
    const QString path = backup(QStringLiteral("copies.data"));

    runImport(path, true);
    QHash<QString, ATaskRecord*> stored;
    for (ATaskRecord* record : fetch<ATaskRecord>(view(), std::nullopt, std::nullopt, std::nullopt))
        stored.insert(record->uniqueID(), record);
    ASSERT_TRUE(stored.contains(fullID) && stored.contains(sparseID));
    QVariantMap expected = fullValues;
    expected.insert(QStringLiteral("revision"), qint64(0));
    EXPECT_EQ(stored.value(fullID)->attributeValues(), expected);
    EXPECT_EQ(stored.value(fullID)->relatedTask()->uniqueID(), task->uniqueID());
    const ATaskRecord* copy = stored.value(sparseID);
    EXPECT_EQ(copy->value(QStringLiteral("note")), QString());
    EXPECT_EQ(copy->value(QStringLiteral("billingState")), qint64(0));
    EXPECT_EQ(copy->value(QStringLiteral("locked")), false);
    EXPECT_EQ(copy->value(QStringLiteral("userID")), ATaskRecord::localUserID());
    EXPECT_FALSE(copy->value(QStringLiteral("timeEnd")).isValid());
    EXPECT_EQ(copy->value(QStringLiteral("lastModified")), t0) << "the backup's last change stays";
}
