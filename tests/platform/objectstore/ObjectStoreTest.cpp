#include "objectstore/TestModel.h"

#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/SqliteConnection.h"
#include "platform/objectstore/StoreMigration.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <sys/wait.h>
#include <unistd.h>

using namespace TestModel;

namespace {

QString nameOf(ManagedObject* object) {
    return object->value(QStringLiteral("name")).toString();
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool run(const QString& path, const QStringList& statements) {
    SqliteConnection connection;
    if (!connection.open(path))
        return false;
    for (const QString& sql : statements) {
        if (!connection.execute(sql))
            return false;
    }
    return true;
}

} // namespace

TEST(ObjectStoreTest, OpeningAStoreOfAnOlderModelUpgradesItAndKeepsACopy) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Old.data"));
    {
        StoreError error;
        auto store = ObjectStore::open(path, makeModel(1), &error);
        ASSERT_TRUE(store) << qPrintable(error.description());
        ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
        ManagedObject* group = insert(context, QStringLiteral("Group"), QStringLiteral("G"));
        group->setValue(QStringLiteral("count"), 3);
        insert(context, QStringLiteral("Project"), QStringLiteral("P"))
            ->setToOne(QStringLiteral("group"), group);
        ASSERT_TRUE(context.save());
    }

    StoreError error;
    auto store = ObjectStore::open(path, makeModel(2), &error);
    ASSERT_TRUE(store) << qPrintable(error.description());
    ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
    const auto groups = context.fetch(FetchRequest(QStringLiteral("Group")));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first()->value(QStringLiteral("colour")), QVariant(qint64(300)));
    EXPECT_EQ(nameOf(groups.first()->toMany(QStringLiteral("projects")).first()), QStringLiteral("P"));
    // New objects get keys after the old ones.
    EXPECT_GT(insert(context, QStringLiteral("Group"), QStringLiteral("H"))->objectID().pk,
              groups.first()->objectID().pk);
    ASSERT_TRUE(context.save());

    auto copy = ObjectStore::open(path + QStringLiteral(".v1.bak"), makeModel(1), &error);
    ASSERT_TRUE(copy) << qPrintable(error.description());
    ObjectContext old(copy, ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(old.count(FetchRequest(QStringLiteral("Group"))), 1);
}

TEST(ObjectStoreTest, AStoreOfANewerModelOrAFailedUpgradeIsRefusedUntouched) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("New.data"));
    {
        auto store = ObjectStore::open(path, makeModel(2));
        ASSERT_TRUE(store);
        ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
        insert(context, QStringLiteral("Group"), QStringLiteral("G"));
        ASSERT_TRUE(context.save());
    }
    StoreError error;
    EXPECT_FALSE(ObjectStore::open(path, makeModel(1), &error));
    EXPECT_EQ(error.code, StoreError::Code::newerModelVersion);

    const QString older = folder.filePath(QStringLiteral("Older.data"));
    ASSERT_TRUE(ObjectStore::open(older, makeModel(1)));
    auto failing = makeModel(2, false);
    failing->addUpgradeStep(1, [](StoreMigration&) { return false; });
    EXPECT_FALSE(ObjectStore::open(older, failing, &error));
    EXPECT_EQ(error.code, StoreError::Code::migrationFailed);
    // Still version 1: the model of version 1 opens it.
    EXPECT_TRUE(ObjectStore::open(older, makeModel(1), &error)) << qPrintable(error.description());
}

TEST(ObjectStoreTest, CopyIsOneFileWithEverySavedObject) {
    Fixture fixture;
    ASSERT_TRUE(fixture.store);
    insert(*fixture.view, QStringLiteral("Group"), QStringLiteral("Saved"));
    ASSERT_TRUE(fixture.view->save());
    insert(*fixture.view, QStringLiteral("Group"), QStringLiteral("Unsaved"));

    const QString destination = fixture.folder.filePath(QStringLiteral("Copy.data"));
    StoreError error;
    ASSERT_TRUE(fixture.store->copyTo(destination, &error)) << qPrintable(error.description());
    EXPECT_FALSE(QFile::exists(destination + QStringLiteral("-wal")));
    auto copy = ObjectStore::open(destination, makeModel(), &error);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->uuid(), fixture.store->uuid());
    ObjectContext context(copy, ObjectContext::ConcurrencyType::mainQueue);
    const auto groups = context.fetch(FetchRequest(QStringLiteral("Group")));
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(nameOf(groups.first()), QStringLiteral("Saved"));

    EXPECT_FALSE(fixture.store->copyTo(fixture.folder.filePath(QStringLiteral("no/such/dir/x")), &error));
    EXPECT_EQ(error.code, StoreError::Code::copyFailed);
}

TEST(ObjectStoreTest, AFileThatIsNoStoreIsReportedNotOpened) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Garbage.data"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    StoreError error;
    EXPECT_FALSE(ObjectStore::open(path, makeModel(), &error));
    EXPECT_EQ(error.code, StoreError::Code::damaged);
    EXPECT_EQ(error.path, path);
}

TEST(ObjectStoreTest, AnUpgradeStepReadsEveryColumnInItsStoredKind) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Old.data"));
    ASSERT_TRUE(ObjectStore::open(path, makeModel(1)));
    QList<QVariantList> rows;
    auto model = makeModel(2, false);
    model->addUpgradeStep(1, [&rows](StoreMigration& migration) {
        rows = migration.select(QStringLiteral("SELECT ?, 2.5, 'text', x'00ff', NULL"), {qint64(7)});
        return true;
    });
    StoreError error;
    ASSERT_TRUE(ObjectStore::open(path, model, &error)) << qPrintable(error.description());

    const QVariantList expected{qint64(7), 2.5, QStringLiteral("text"), QByteArray("\x00\xff", 2),
                                QVariant()};
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows[0][i].typeId(), expected[i].typeId()) << i;
        EXPECT_EQ(rows[0][i], expected[i]) << i;
    }
}

TEST(ObjectStoreTest, AFileItMustNotOpenIsRefusedBeforeAnythingInItChanges) {
    struct Case {
        const char* name;
        // Makes the file at the path.
        std::function<bool(const QString&)> make;
        StoreError::Code code;
    };
    const Case cases[] = {
        {"a database of another program",
         [](const QString& path) {
             return run(path, {QStringLiteral("CREATE TABLE people (name TEXT)"),
                               QStringLiteral("INSERT INTO people VALUES ('Ann')")});
         },
         StoreError::Code::notAStore},
        {"a store of a newer model",
         [](const QString& path) {
             if (!ObjectStore::open(path, makeModel(2)))
                 return false;
             // Without the write-ahead log, so that switching to it would show in the file.
             return run(path, {QStringLiteral("PRAGMA journal_mode=DELETE")});
         },
         StoreError::Code::newerModelVersion},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Other.data"));
        ASSERT_TRUE(testCase.make(path));
        const QByteArray before = contents(path);

        StoreError error;
        EXPECT_FALSE(ObjectStore::open(path, makeModel(1), &error));
        EXPECT_EQ(error.code, testCase.code);
        EXPECT_FALSE(error.message.isEmpty());
        EXPECT_EQ(error.path, path);
        EXPECT_EQ(contents(path), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    }
}

// Root may write any file, so the store is opened by a child process that is not root.
TEST(ObjectStoreTest, AReadOnlyFileIsAnErrorAtOpen) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ReadOnly.data"));
    {
        auto store = ObjectStore::open(path, makeModel());
        ASSERT_TRUE(store);
        ObjectContext context(store, ObjectContext::ConcurrencyType::mainQueue);
        insert(context, QStringLiteral("Group"), QStringLiteral("G"));
        ASSERT_TRUE(context.save());
    }
    // The folder stays writable, so that only the file itself says no.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                          QFile::WriteOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), everyone));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        StoreError error;
        const bool opened = ObjectStore::open(path, makeModel(), &error) != nullptr;
        _exit(opened ? 1 : (error.code == StoreError::Code::readOnlyFile && error.path == path ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened, 2: another error, 3: could not leave root";
}

// A statement out for one reader stays that reader's: the same text asked for meanwhile gets
// a statement of its own, and the cached one serves again once it is given back.
TEST(ObjectStoreTest, AStatementInUseIsNotHandedOutTwice) {
    QTemporaryDir folder;
    SqliteConnection connection;
    ASSERT_TRUE(connection.open(folder.filePath(QStringLiteral("Cache.data"))));
    ASSERT_TRUE(connection.execute(QStringLiteral("CREATE TABLE t (x INTEGER)")));
    ASSERT_TRUE(connection.execute(QStringLiteral("INSERT INTO t VALUES (1), (2), (3)")));
    const QString sql = QStringLiteral("SELECT x FROM t ORDER BY x");
    const auto readAll = [](SqliteConnection::Use& statement) {
        QList<qint64> values;
        while (statement->next())
            values.append(statement->int64(0));
        return values;
    };

    auto outer = connection.prepare(sql);
    ASSERT_TRUE(outer && outer->next());
    EXPECT_EQ(outer->int64(0), 1);
    sqlite3_stmt* cached = outer->handle();
    for (int round = 0; round < 2; ++round) {
        auto inner = connection.prepare(sql);
        ASSERT_TRUE(inner);
        EXPECT_NE(inner->handle(), cached);
        EXPECT_EQ(readAll(inner), (QList<qint64>{1, 2, 3}));
    }
    EXPECT_EQ(readAll(outer), (QList<qint64>{2, 3}));
    outer = SqliteConnection::Use();

    auto again = connection.prepare(sql);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->handle(), cached);
    EXPECT_EQ(readAll(again), (QList<qint64>{1, 2, 3}));
}
