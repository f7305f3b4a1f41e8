#include "platform/legacystore/LegacyStore.h"

#include "support/legacystore/LegacyStoreFile.h"
#include "support/legacystore/PropertyListBuilder.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Type = LegacyAttributeType;

// Shelves hold boxes; a box may sit in another box; a crate is a box with a weight and a
// label kept as a keyed archive.
const QList<LegacyEntity> kModel{
    {"Shelf", {}, {{"name", Type::string}}, {}},
    {"Box",
     {},
     {{"name", Type::string}, {"count", Type::integer}, {"open", Type::boolean}, {"packed", Type::date}},
     {{"shelf", "Shelf"}, {"outer", "Box"}}},
    {"Crate", "Box", {{"weight", Type::real}, {"label", Type::transformable}}, {}},
};

QByteArray label(const QByteArray& text) {
    KeyedArchiveBuilder a;
    const int root = a.object(a.className("NSString"), {{"NS.string", a.plist.string(text)}});
    return a.bytes(root);
}

QByteArray fingerprint(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// A store with the shelf Top (key 1), the box Tools on it (key 1, 3 items, open, packed
// one day after the reference date) and the crate Spares inside Tools (key 2, 12.5 kg,
// labelled "fragile").
class LegacyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.filePath("Velt2.storedata");
        LegacyStoreFile file(path, kModel);
        ASSERT_TRUE(file.exec(QStringLiteral("INSERT INTO ZSHELF (Z_PK, Z_ENT, ZNAME) VALUES (1, %1, 'Top')")
                                  .arg(file.entity("Shelf"))
                                  .toUtf8()));
        ASSERT_TRUE(
            file.exec(QStringLiteral("INSERT INTO ZBOX (Z_PK, Z_ENT, ZNAME, ZCOUNT, ZOPEN, ZPACKED, ZSHELF) "
                                     "VALUES (1, %1, 'Tools', 3, 1, 86400.0, 1)")
                          .arg(file.entity("Box"))
                          .toUtf8()));
        ASSERT_TRUE(
            file.execWithBlob(QStringLiteral("INSERT INTO ZBOX (Z_PK, Z_ENT, ZNAME, ZWEIGHT, ZOUTER, ZLABEL) "
                                             "VALUES (2, %1, 'Spares', 12.5, 1, ?)")
                                  .arg(file.entity("Crate"))
                                  .toUtf8(),
                              label("fragile")));
    }

    // Changes the store with plain SQL before a read.
    void change(const QByteArray& sql, const QByteArray& blob = {}) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        if (sql.contains('?'))
            sqlite3_bind_blob(statement, 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(LegacyStoreTest, ReadsEveryRowWithItsValuesAndRelationships) {
    QString error;
    const auto rows = LegacyStore::read(path, kModel, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    ASSERT_EQ(rows->size(), 3);
    const LegacyRow& top = rows->at(0);
    EXPECT_EQ(top.entity, QStringLiteral("Shelf"));
    EXPECT_EQ(top.values, (QVariantMap{{"name", "Top"}}));

    const LegacyRow& tools = rows->at(1);
    EXPECT_EQ(tools.entity, QStringLiteral("Box"));
    EXPECT_EQ(tools.values.value("count").toLongLong(), 3);
    EXPECT_EQ(tools.values.value("open"), QVariant(true));
    EXPECT_EQ(tools.values.value("packed").toDateTime(),
              QDateTime(QDate(2001, 1, 2), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(rows->at(tools.toOne.value("shelf")).values.value("name").toString(), QStringLiteral("Top"));
    EXPECT_FALSE(tools.toOne.contains("outer"));

    const LegacyRow& spares = rows->at(2);
    EXPECT_EQ(spares.entity, QStringLiteral("Crate"));
    EXPECT_EQ(spares.values.value("weight").toDouble(), 12.5);
    EXPECT_EQ(spares.values.value("label").toString(), QStringLiteral("fragile"));
    EXPECT_FALSE(spares.values.contains("count")) << "an unset value is absent";
    EXPECT_EQ(rows->at(spares.toOne.value("outer")).values.value("name").toString(), QStringLiteral("Tools"));
}

TEST_F(LegacyStoreTest, ReadingLeavesTheFileAsItWas) {
    const QByteArray before = fingerprint(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    ASSERT_TRUE(LegacyStore::read(path, kModel));
    EXPECT_EQ(fingerprint(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Velt2.storedata"});
}

TEST_F(LegacyStoreTest, BadInputGivesAClearErrorAndNoRows) {
    const struct {
        const char* sentence;
        std::function<void()> spoil;
        const char* message;
    } cases[] = {
        {"a file that does not exist", [this] { QFile::remove(path); }, "no such file"},
        {"a file that is not SQLite",
         [this] {
             QFile file(path);
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write(QByteArray("name,start,end\nDesign,9:00,10:00\n").repeated(200));
         },
         "not a SQLite file"},
        {"a truncated file",
         [this] {
             QFile file(path);
             file.open(QIODevice::ReadWrite);
             file.resize(file.size() - 4096);
         },
         "damaged"},
        {"changes waiting in the write-ahead log",
         [this] {
             QFile wal(path + "-wal");
             wal.open(QIODevice::WriteOnly);
             wal.write("pending");
         },
         "write-ahead log"},
        {"a store of another program", [this] { change("DROP TABLE Z_PRIMARYKEY"); },
         "no table Z_PRIMARYKEY"},
        {"a model without one of the entities",
         [this] { change("DELETE FROM Z_PRIMARYKEY WHERE Z_NAME = 'Crate'"); }, "no entity Crate"},
        {"an entity below another parent",
         [this] { change("UPDATE Z_PRIMARYKEY SET Z_SUPER = 0 WHERE Z_NAME = 'Crate'"); }, "another parent"},
        {"a table without one of the columns", [this] { change("ALTER TABLE ZBOX DROP COLUMN ZWEIGHT"); },
         "no column ZWEIGHT"},
        {"a row of an entity that is not stored there",
         [this] { change("UPDATE ZBOX SET Z_ENT = 1 WHERE Z_PK = 1"); }, "of no entity"},
        {"a text where a number belongs", [this] { change("UPDATE ZBOX SET ZCOUNT = 'three'"); },
         "wrong kind"},
        {"a flag that is neither 0 nor 1", [this] { change("UPDATE ZBOX SET ZOPEN = 2"); }, "wrong kind"},
        {"a date beyond any calendar", [this] { change("UPDATE ZBOX SET ZPACKED = 1e300"); }, "wrong kind"},
        {"a malformed archive",
         [this] { change("UPDATE ZBOX SET ZLABEL = ? WHERE Z_PK = 2", "bplist00 broken"); },
         "malformed archive"},
        {"a reference to a row that is gone", [this] { change("DELETE FROM ZSHELF"); },
         "refers to a missing Shelf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        QFile::remove(path);
        QFile::remove(path + "-wal");
        SetUp();
        c.spoil();
        QString error;
        EXPECT_FALSE(LegacyStore::read(path, kModel, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
    }
}
