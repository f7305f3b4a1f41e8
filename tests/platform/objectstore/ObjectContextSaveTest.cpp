#include "objectstore/TestModel.h"

#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/Predicate.h"
#include "platform/objectstore/SaveNotification.h"
#include "platform/objectstore/SqliteConnection.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

using namespace TestModel;

namespace {

QString nameOf(const ManagedObject* object) {
    return object ? object->value(QStringLiteral("name")).toString() : QString();
}

ManagedObject* fetchNamed(ObjectContext& context, const QString& entity, const QString& name) {
    FetchRequest request(entity);
    request.predicate = Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal, name);
    const auto objects = context.fetch(request);
    return objects.size() == 1 ? objects.first() : nullptr;
}

// Runs the merges queued for the calling thread's contexts.
void deliverMerges() {
    QCoreApplication::sendPostedEvents();
}

} // namespace

class ObjectContextSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.store);
        ObjectContext& view = *fixture.view;
        for (const char* name : {"G1", "G2", "G3"})
            insert(view, QStringLiteral("Group"), QString::fromLatin1(name));
        project = insert(view, QStringLiteral("Project"), QStringLiteral("P"));
        project->setToOne(QStringLiteral("group"), fetchNamed(view, QStringLiteral("Group"), "G1"));
        ASSERT_TRUE(view.save());
        background = fixture.newContext(ObjectContext::ConcurrencyType::privateQueue);
    }

    // The stored project, as a context made now reads it.
    std::pair<QString, QString> storedProject() const {
        auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
        ManagedObject* stored = reader->existingObject(project->objectID());
        return {nameOf(stored), nameOf(stored->toOne(QStringLiteral("group")))};
    }

    Fixture fixture;
    ManagedObject* project = nullptr;
    std::unique_ptr<ObjectContext> background;
};

TEST_F(ObjectContextSaveTest, AMergeOlderThanTheContextsOwnLaterSaveLeavesTheNewerValues) {
    ObjectContext& view = *fixture.view;
    background->performAndWait([&] {
        ManagedObject* other = background->existingObject(project->objectID());
        other->setValue(QStringLiteral("name"), QStringLiteral("bg"));
        other->setToOne(QStringLiteral("group"), fetchNamed(*background, QStringLiteral("Group"), "G2"));
        ASSERT_TRUE(background->save());
    });
    // The view saves before the background save's merge reaches it.
    project->setValue(QStringLiteral("name"), QStringLiteral("view"));
    project->setToOne(QStringLiteral("group"), fetchNamed(view, QStringLiteral("Group"), "G3"));
    ASSERT_TRUE(view.save());
    deliverMerges();

    EXPECT_EQ(nameOf(project), QStringLiteral("view"));
    EXPECT_EQ(nameOf(project->toOne(QStringLiteral("group"))), QStringLiteral("G3"));
    EXPECT_EQ(storedProject(), std::pair(QStringLiteral("view"), QStringLiteral("G3")));
    EXPECT_EQ(fetchNamed(view, QStringLiteral("Group"), "G3")->toMany(QStringLiteral("projects")),
              ObjectList{project});

    // A merge of a later save still comes through, also for keys the view saved itself.
    background->performAndWait([&] {
        background->existingObject(project->objectID())
            ->setValue(QStringLiteral("name"), QStringLiteral("later"));
        ASSERT_TRUE(background->save());
    });
    deliverMerges();
    EXPECT_EQ(nameOf(project), QStringLiteral("later"));
}

TEST_F(ObjectContextSaveTest, AnUnsavedReferenceToAnObjectDeletedElsewhereIsNeverStored) {
    ObjectContext& view = *fixture.view;
    auto deleteInBackground = [&](const ObjectID& id) {
        background->performAndWait([&] {
            background->deleteObject(background->existingObject(id));
            ASSERT_TRUE(background->save());
        });
    };
    auto storedProjectsWithAGroup = [&] {
        auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
        FetchRequest request(QStringLiteral("Project"));
        request.predicate =
            Predicate::compare(QStringLiteral("group"), Predicate::Operator::notEqual, QVariant());
        return reader->count(request);
    };

    // Merged before the save: the reference follows the delete rule.
    ManagedObject* g2 = fetchNamed(view, QStringLiteral("Group"), "G2");
    ManagedObject* added = insert(view, QStringLiteral("Project"), QStringLiteral("Added"));
    added->setToOne(QStringLiteral("group"), g2);
    deleteInBackground(g2->objectID());
    deliverMerges();
    EXPECT_EQ(added->toOne(QStringLiteral("group")), nullptr);
    StoreError error;
    ASSERT_TRUE(view.save(&error)) << qPrintable(error.description());
    EXPECT_EQ(storedProjectsWithAGroup(), 1);

    // Not merged yet when the view saves: the save is refused and writes nothing.
    ManagedObject* g3 = fetchNamed(view, QStringLiteral("Group"), "G3");
    project->setToOne(QStringLiteral("group"), g3);
    deleteInBackground(g3->objectID());
    EXPECT_FALSE(view.save(&error));
    EXPECT_EQ(error.code, StoreError::Code::validationFailed);
    ASSERT_EQ(error.failures.size(), 1);
    EXPECT_EQ(error.failures.first().object, project);
    EXPECT_EQ(error.failures.first().key, QStringLiteral("group"));
    EXPECT_EQ(storedProject(), std::pair(QStringLiteral("P"), QStringLiteral("G1")));

    deliverMerges();
    EXPECT_EQ(project->toOne(QStringLiteral("group")), nullptr);
    ASSERT_TRUE(view.save(&error)) << qPrintable(error.description());
    EXPECT_EQ(storedProjectsWithAGroup(), 0);
}

// The rows of a save come in identity order, and neighbours often change different keys of
// the same table: each row stores exactly its own changes. A save refused halfway stores
// none, and the next one of the same changes goes through.
TEST_F(ObjectContextSaveTest, EachUpdatedRowStoresItsOwnChangedKeys) {
    ObjectContext& view = *fixture.view;
    const QDateTime first(QDate(2024, 5, 1), QTime(9, 0), QTimeZone::utc());
    ManagedObject* t1 = insert(view, QStringLiteral("TimedTask"), QStringLiteral("t1"));
    ManagedObject* t2 = insert(view, QStringLiteral("FixedTask"), QStringLiteral("t2"));
    QList<ManagedObject*> entries;
    for (int i = 0; i < 8; ++i) {
        ManagedObject* entry =
            view.insertObject(i % 3 == 2 ? QStringLiteral("BreakEntry") : QStringLiteral("TimedEntry"));
        entry->setValue(QStringLiteral("note"), QStringLiteral("e%1").arg(i));
        entry->setValue(QStringLiteral("start"), first.addSecs(i * 3600));
        entry->setToOne(QStringLiteral("task"), t1);
        entries.append(entry);
    }
    ASSERT_TRUE(view.save());

    // Each row as a context made now reads it: note, start (hours after the first), task.
    const auto stored = [&] {
        auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
        QStringList rows;
        for (const ManagedObject* entry : std::as_const(entries)) {
            const ManagedObject* read = reader->existingObject(entry->objectID());
            const QVariant note = read->value(QStringLiteral("note"));
            rows.append(
                (note.isValid() ? note.toString() : QStringLiteral("nil")) + QLatin1Char(' ') +
                QString::number(first.secsTo(read->value(QStringLiteral("start")).toDateTime()) / 3600) +
                QLatin1Char(' ') + nameOf(read->toOne(QStringLiteral("task"))));
        }
        for (const char* name : {"G1", "G2", "G3"}) {
            const ManagedObject* group =
                fetchNamed(*reader, QStringLiteral("Group"), QString::fromLatin1(name));
            rows.append(QString::fromLatin1(name) + QLatin1Char(' ') +
                        (group ? group->value(QStringLiteral("count")).toString() : QStringLiteral("gone")));
        }
        return rows;
    };

    fetchNamed(view, QStringLiteral("Group"), "G1")->setValue(QStringLiteral("count"), 1);
    fetchNamed(view, QStringLiteral("Group"), "G3")->setValue(QStringLiteral("count"), 3);
    entries[0]->setValue(QStringLiteral("note"), QStringLiteral("n0"));
    entries[1]->setValue(QStringLiteral("start"), first.addSecs(10 * 3600));
    entries[2]->setValue(QStringLiteral("note"), QStringLiteral("n2"));
    entries[3]->setValue(QStringLiteral("note"), QStringLiteral("n3"));
    entries[4]->setValue(QStringLiteral("note"), QStringLiteral("n4"));
    entries[4]->setValue(QStringLiteral("start"), first.addSecs(14 * 3600));
    entries[5]->setValue(QStringLiteral("note"), QVariant());
    entries[6]->setToOne(QStringLiteral("task"), t2);
    entries[7]->setValue(QStringLiteral("note"), QStringLiteral("n7"));
    entries[7]->setToOne(QStringLiteral("task"), t2);
    const QStringList unchanged = stored();
    const QStringList changed{"n0 0 t1", "e1 10 t1", "n2 2 t1", "n3 3 t1", "n4 14 t1", "nil 5 t1",
                              "e6 6 t2", "n7 7 t2",  "G1 1",    "G2 ",     "G3 3"};

    SqliteConnection other;
    ASSERT_TRUE(other.open(fixture.storePath(), false));
    ASSERT_TRUE(other.execute(QStringLiteral("CREATE TRIGGER refuse_n4 BEFORE UPDATE ON record WHEN "
                                             "NEW.note = 'n4' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    EXPECT_FALSE(view.save());
    EXPECT_EQ(stored(), unchanged);

    ASSERT_TRUE(other.execute(QStringLiteral("DROP TRIGGER refuse_n4")));
    QStringList announced;
    view.addDidSaveObserver([&](const SaveNotification& notification) {
        for (const SaveNotification::Row& row : notification.updated) {
            if (row.entity->isKindOf(*fixture.store->model().entity(QStringLiteral("Entry"))))
                announced.append(row.changedKeys.join(QLatin1Char('+')));
        }
    });
    StoreError error;
    ASSERT_TRUE(view.save(&error)) << qPrintable(error.description());
    EXPECT_EQ(stored(), changed);
    EXPECT_EQ(announced,
              (QStringList{"note", "start", "note", "note", "start+note", "note", "task", "note+task"}));
}

// Two store objects on one file stand for two programs: each hands out keys from its own
// counter, and the one that saves second finds its keys taken.
TEST(ObjectContextKeysTest, TwoStoresOnOneFileNeverSaveUnderTheSameKey) {
    Fixture fixture;
    ASSERT_TRUE(fixture.store);
    StoreError error;
    auto secondStore = ObjectStore::open(fixture.storePath(), makeModel(), &error);
    ASSERT_TRUE(secondStore) << qPrintable(error.description());
    ObjectContext& first = *fixture.view;
    ObjectContext second(secondStore, ObjectContext::ConcurrencyType::mainQueue);

    insert(first, QStringLiteral("Group"), QStringLiteral("first 1"));
    ASSERT_TRUE(first.save(&error)) << qPrintable(error.description());

    ManagedObject* project = insert(second, QStringLiteral("Project"), QStringLiteral("second project"));
    ManagedObject* task = insert(second, QStringLiteral("TimedTask"), QStringLiteral("second task"));
    task->setToOne(QStringLiteral("project"), project);
    ManagedObject* entry = second.insertObject(QStringLiteral("TimedEntry"));
    entry->setToOne(QStringLiteral("task"), task);
    ASSERT_TRUE(second.save(&error)) << qPrintable(error.description());
    EXPECT_EQ(second.existingObject(project->objectID()), project);

    insert(first, QStringLiteral("Group"), QStringLiteral("first 2"));
    ASSERT_TRUE(first.save(&error)) << qPrintable(error.description());
    insert(second, QStringLiteral("Group"), QStringLiteral("second 2"));
    ASSERT_TRUE(second.save(&error)) << qPrintable(error.description());

    auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
    QStringList names;
    for (ManagedObject* object : reader->fetch(FetchRequest(QStringLiteral("Node"))))
        names.append(nameOf(object));
    names.sort();
    EXPECT_EQ(names, (QStringList{"first 1", "first 2", "second 2", "second project", "second task"}));
    ManagedObject* storedTask = fetchNamed(*reader, QStringLiteral("Task"), QStringLiteral("second task"));
    ASSERT_TRUE(storedTask);
    EXPECT_EQ(nameOf(storedTask->toOne(QStringLiteral("project"))), QStringLiteral("second project"));
    EXPECT_EQ(storedTask->toMany(QStringLiteral("entries")).size(), 1);
}

namespace {

// The statements of the table's indexes as the file holds them, and SQLite's check that
// every index matches the rows.
struct StoredIndexes {
    QStringList statements;
    QString check;
    bool operator==(const StoredIndexes&) const = default;
};

StoredIndexes storedIndexes(const QString& storePath, const QString& table) {
    StoredIndexes result;
    SqliteConnection connection;
    if (!connection.open(storePath, false))
        return result;
    auto indexes = connection.prepare(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? ORDER BY name"));
    indexes->bindText(1, table);
    while (indexes->next())
        result.statements.append(indexes->text(0));
    auto check = connection.prepare(QStringLiteral("PRAGMA integrity_check"));
    if (check->next())
        result.check = check->text(0);
    return result;
}

} // namespace

// A save that writes more rows of a table than it holds builds the table's indexes again
// after the rows. The records of one task are replaced whole, and the last new row is
// refused once: the failed save leaves the old rows and every index as they were, the
// next one stores exactly the new rows, found through each index, as does one after
// everything was deleted at once.
TEST(ObjectContextLargeSaveTest, ReplacingATablesRowsKeepsItsIndexesAndAFailureKeepsTheOldRows) {
    constexpr int kRows = 12000;
    Fixture fixture;
    ASSERT_TRUE(fixture.store);
    const QDateTime first(QDate(2024, 1, 1), QTime(9, 0), QTimeZone::utc());
    const auto notes = [](const QString& prefix) {
        QStringList list;
        for (int i = 0; i < kRows; ++i)
            list.append(prefix + QString::number(i));
        list.sort();
        return list;
    };
    // Every entry of the task replaced by new ones with the prefix, in a context of its own;
    // or, wiping, everything deleted at once, so that the old rows stay hidden meanwhile.
    const auto replaceEntries = [&](const QString& prefix, bool wipe = false) {
        auto writer = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
        if (wipe && !writer->deleteAllObjects({QStringLiteral("Node"), QStringLiteral("Entry")}))
            return false;
        ManagedObject* task = fetchNamed(*writer, QStringLiteral("Task"), QStringLiteral("t"));
        if (!task)
            task = insert(*writer, QStringLiteral("TimedTask"), QStringLiteral("t"));
        for (ManagedObject* entry : task->toMany(QStringLiteral("entries")))
            writer->deleteObject(entry);
        for (int i = 0; i < kRows; ++i) {
            ManagedObject* entry = writer->insertObject(QStringLiteral("TimedEntry"));
            entry->setValue(QStringLiteral("note"), prefix + QString::number(i));
            entry->setValue(QStringLiteral("start"), first.addSecs(qint64(i) * 60));
            entry->setValue(QStringLiteral("uniqueID"), prefix + QString::number(i));
            entry->setToOne(QStringLiteral("task"), task);
        }
        return writer->save();
    };
    // The notes of the stored entries, read through the task index, and how many the index
    // on the start and the one on the identifier find.
    const auto stored = [&] {
        auto reader = fixture.newContext(ObjectContext::ConcurrencyType::mainQueue);
        QStringList list;
        if (ManagedObject* task = fetchNamed(*reader, QStringLiteral("Task"), QStringLiteral("t"))) {
            for (ManagedObject* entry : task->toMany(QStringLiteral("entries")))
                list.append(entry->value(QStringLiteral("note")).toString());
        }
        list.sort();
        FetchRequest late(QStringLiteral("Entry"));
        late.predicate = Predicate::compare(QStringLiteral("start"), Predicate::Operator::greaterOrEqual,
                                            first.addSecs(qint64(kRows - 100) * 60));
        FetchRequest named(QStringLiteral("Entry"));
        named.predicate =
            Predicate::compare(QStringLiteral("uniqueID"), Predicate::Operator::equal, list.value(0));
        return std::tuple(list, reader->count(late), reader->count(named));
    };

    ASSERT_TRUE(replaceEntries(QStringLiteral("old ")));
    const StoredIndexes indexes = storedIndexes(fixture.storePath(), QStringLiteral("record"));
    ASSERT_GE(indexes.statements.size(), 4);
    ASSERT_EQ(indexes.check, QStringLiteral("ok"));

    SqliteConnection other;
    ASSERT_TRUE(other.open(fixture.storePath(), false));
    ASSERT_TRUE(
        other.execute(QStringLiteral("CREATE TRIGGER refuse_last BEFORE INSERT ON record WHEN "
                                     "NEW.note = 'failed 11999' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    EXPECT_FALSE(replaceEntries(QStringLiteral("failed ")));
    EXPECT_EQ(storedIndexes(fixture.storePath(), QStringLiteral("record")), indexes);
    EXPECT_EQ(stored(), std::tuple(notes(QStringLiteral("old ")), 100, 1));

    ASSERT_TRUE(other.execute(QStringLiteral("DROP TRIGGER refuse_last")));
    EXPECT_TRUE(replaceEntries(QStringLiteral("new ")));
    EXPECT_EQ(storedIndexes(fixture.storePath(), QStringLiteral("record")), indexes);
    EXPECT_EQ(stored(), std::tuple(notes(QStringLiteral("new ")), 100, 1));

    EXPECT_TRUE(replaceEntries(QStringLiteral("wiped "), true));
    EXPECT_EQ(storedIndexes(fixture.storePath(), QStringLiteral("record")), indexes);
    EXPECT_EQ(stored(), std::tuple(notes(QStringLiteral("wiped ")), 100, 1));
}
