#include "Plinth/PersistableList.h"
#include "Plinth/FileURL.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <limits>
#include <optional>

namespace {

// Changes run on the list's own queue; a synchronous read waits for them, and isEmpty()
// reads without bringing any shard into memory.
template <typename T> void settle(PersistableList<T>& list) {
    list.isEmpty();
}

class PersistableListTest : public ::testing::Test {
protected:
    QString folder() const { return dir.path() + QStringLiteral("/nested/Velt3.transitcache"); }
    QString shard(const QString& name) const { return folder() + QStringLiteral("/") + name; }
    QStringList filesOnDisk() const {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QJsonObject shardContents(const QString& name) const {
        return QJsonDocument::fromJson(TestSupport::readFile(shard(name))).object();
    }

    QTemporaryDir dir;
};

} // namespace

TEST(PersistableListStorageKey, isTheLastTwoCharactersUpperCased) {
    const struct {
        QString key;
        QString storageKey;
        QString fileName;
    } cases[] = {
        {QStringLiteral("TimedTaskRecord##4f1a-ab"), QStringLiteral("AB"), QStringLiteral("AB")},
        {QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("X")},
        {QStringLiteral("caf\u00e9"), QStringLiteral("F\u00c9"), QStringLiteral("F\u00c9")},
        // A flag is one user-perceived character made of four code units.
        {QStringLiteral("a\U0001F1E9\U0001F1EA"), QStringLiteral("A\U0001F1E9\U0001F1EA"),
         QStringLiteral("A\U0001F1E9\U0001F1EA")},
        {QStringLiteral("path/"), QStringLiteral("H/"), QStringLiteral("~482F")},
        {QStringLiteral("."), QStringLiteral("."), QStringLiteral("~2E")},
        {QStringLiteral("a.."), QStringLiteral(".."), QStringLiteral("~2E2E")},
        {QString(), QString(), QStringLiteral("~")},
        {QStringLiteral("a") + QChar(0), QStringLiteral("A") + QChar(0), QStringLiteral("~4100")},
        {QStringLiteral("ab"), QStringLiteral("AB"), QStringLiteral("AB")},
        // A mark or a line feed joins the character before it; a prepended sign the one after.
        {QStringLiteral("xab\u0301"), QStringLiteral("AB\u0301"), QStringLiteral("AB\u0301")},
        {QStringLiteral("xa\r\n"), QStringLiteral("A\r\n"), QStringLiteral("A\r\n")},
        {QStringLiteral("xa\u0600b"), QStringLiteral("A\u0600B"), QStringLiteral("A\u0600B")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PersistableListStorage::storageKey(c.key), c.storageKey) << c.key.toStdString();
        EXPECT_EQ(PersistableListStorage::shardFileName(c.storageKey), c.fileName) << c.key.toStdString();
    }
}

TEST_F(PersistableListTest, keysSharingTheirLastTwoLettersShareOneCompactShard) {
    PersistableList<qint64> list(folder());
    list.set(QStringLiteral("Project##1ab"), 1);
    list.set(QStringLiteral("Project##2AB"), 2);
    list.set(QStringLiteral("q"), 3);
    EXPECT_EQ(list.value(QStringLiteral("Project##1ab")), 1);
    EXPECT_FALSE(QFileInfo::exists(folder())) << "nothing is written before saveToDisk";

    list.saveToDisk();
    settle(list);
    EXPECT_EQ(list.value(QStringLiteral("Project##2AB")), 2);
    EXPECT_EQ(filesOnDisk(), (QStringList{QStringLiteral("AB"), QStringLiteral("Q")}));
    EXPECT_EQ(shardContents(QStringLiteral("AB")),
              (QJsonObject{{QStringLiteral("Project##1ab"), 1}, {QStringLiteral("Project##2AB"), 2}}));
    EXPECT_FALSE(TestSupport::readFile(shard(QStringLiteral("Q"))).contains(' '));

    PersistableList<qint64> reopened(folder());
    EXPECT_EQ(reopened.value(QStringLiteral("q")), 3);
    EXPECT_EQ(reopened.allKeys().size(), 3);
}

TEST_F(PersistableListTest, removingTheLastKeyOfAShardDeletesItsFileAtOnce) {
    PersistableList<QString> list(folder());
    list.set(QStringLiteral("a-k1"), QStringLiteral("a"));
    list.set(QStringLiteral("b-k1"), QStringLiteral("b"));
    list.saveToDisk();
    list.remove(QStringLiteral("a-k1"));
    settle(list);
    EXPECT_TRUE(QFileInfo::exists(shard(QStringLiteral("K1"))));
    list.remove(QStringLiteral("b-k1"));
    settle(list);
    EXPECT_FALSE(QFileInfo::exists(shard(QStringLiteral("K1"))));
    EXPECT_TRUE(list.keys(10).isEmpty());
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(PersistableListTest, aShardWithAValueOfAnotherTypeReadsAsEmptyAndIsDroppedOnSave) {
    ASSERT_TRUE(TestSupport::writeFile(shard(QStringLiteral("XY")), R"({"axy": 1, "bxy": "two"})"));
    ASSERT_TRUE(TestSupport::writeFile(shard(QStringLiteral("ZZ")), "not json"));
    PersistableList<qint64> list(folder());
    EXPECT_FALSE(list.value(QStringLiteral("axy")));
    EXPECT_TRUE(list.allKeys().isEmpty());
    list.saveToDisk();
    settle(list);
    EXPECT_TRUE(filesOnDisk().isEmpty());
}

TEST_F(PersistableListTest, anIntegerListReadsOnlyWholeNumbersThatFitSixtyFourBits) {
    const struct {
        const char* json;
        std::optional<qint64> value;
    } cases[] = {
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"4.0", 4},
        {"9223372036854775808", std::nullopt},
        {"1e300", std::nullopt},
        {"-1e19", std::nullopt},
        {"0.5", std::nullopt},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(
            TestSupport::writeFile(shard(QStringLiteral("AB")), QByteArray(R"({"ab": )") + c.json + "}"));
        PersistableList<qint64> list(folder());
        EXPECT_EQ(list.value(QStringLiteral("ab")), c.value) << c.json;
        EXPECT_EQ(list.allKeys().size(), c.value ? 1 : 0) << c.json;
    }
}

TEST_F(PersistableListTest, keysEndingInADotAndOneCharacterAreListedAfterASave) {
    {
        PersistableList<qint64> list(folder());
        list.set(QStringLiteral("Record#a.1"), 1);
        list.set(QStringLiteral("Record#b.x"), 2);
        list.saveToDisk();
    }
    EXPECT_EQ(filesOnDisk(), (QStringList{QStringLiteral("~2E31"), QStringLiteral("~2E58")}));
    PersistableList<qint64> reopened(folder());
    EXPECT_FALSE(reopened.isEmpty());
    QStringList keys = reopened.allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Record#a.1"), QStringLiteral("Record#b.x")}));
    EXPECT_EQ(reopened.value(QStringLiteral("Record#b.x")), 2);
}

TEST_F(PersistableListTest, shardsSavedUnderHiddenNamesAreStillReadAndMovedOnSave) {
    // Earlier versions named these shards by the storage key itself, a hidden file name.
    ASSERT_TRUE(TestSupport::writeFile(shard(QStringLiteral(".1")), R"({"a.1": 1})"));
    ASSERT_TRUE(TestSupport::writeFile(shard(QStringLiteral(".X")), R"({"a.x": 2, "b.x": 3})"));
    // Both names for one shard: the visible one was written later.
    ASSERT_TRUE(TestSupport::writeFile(shard(QStringLiteral("~2E58")), R"({"b.x": 4})"));
    PersistableList<qint64> list(folder());
    EXPECT_FALSE(list.isEmpty());
    QStringList keys = list.allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("a.1"), QStringLiteral("a.x"), QStringLiteral("b.x")}));
    EXPECT_EQ(list.value(QStringLiteral("a.x")), 2);
    EXPECT_EQ(list.value(QStringLiteral("b.x")), 4);

    list.saveToDisk();
    settle(list);
    EXPECT_EQ(filesOnDisk(), (QStringList{QStringLiteral("~2E31"), QStringLiteral("~2E58")}));
    EXPECT_EQ(shardContents(QStringLiteral("~2E58")),
              (QJsonObject{{QStringLiteral("a.x"), 2}, {QStringLiteral("b.x"), 4}}));

    ASSERT_TRUE(TestSupport::writeFile(shard(QStringLiteral(".Y")), R"({"a.y": 5})"));
    list.remove(QStringLiteral("a.y"));
    settle(list);
    EXPECT_FALSE(QFileInfo::exists(shard(QStringLiteral(".Y"))));
}

TEST_F(PersistableListTest, aLookupBringsAnEmptyShardIntoMemoryUntilTheNextSave) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    PersistableList<qint64> list(folder());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(list.value(QStringLiteral("missing")));
    EXPECT_FALSE(list.isEmpty());
    list.saveToDisk();
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(PersistableListTest, aListWithoutAFolderLivesInMemory) {
    PersistableList<qint64> list;
    list.set(QStringLiteral("a1"), 7);
    list.saveToDisk();
    EXPECT_EQ(list.value(QStringLiteral("a1")), 7);
    EXPECT_EQ(list.allKeys(), QStringList{QStringLiteral("a1")});
}

TEST_F(PersistableListTest, listingsStopAtTheirLimit) {
    PersistableList<qint64> list(folder());
    for (const char* suffix : {"AA", "BB", "CC"})
        for (int i = 0; i < 3; ++i)
            list.set(QString::number(i) + QLatin1String(suffix), i);
    list.saveToDisk();
    EXPECT_TRUE(list.keys(0).isEmpty());
    EXPECT_EQ(list.keys(5).size(), 5);
    EXPECT_EQ(list.keyValues(4).size(), 4);
    EXPECT_EQ(list.allKeys().size(), 9);
}

TEST_F(PersistableListTest, clearRemovesEveryShardAndTheFolderWhichComesBackOnTheNextSave) {
    PersistableList<qint64> list(folder());
    list.set(QStringLiteral("a1"), 1);
    list.set(QStringLiteral("b2"), 2);
    list.saveToDisk();
    list.set(QStringLiteral("c3"), 3);
    list.clear();
    settle(list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder()));

    list.set(QStringLiteral("d4"), 4);
    list.saveToDisk();
    settle(list);
    EXPECT_EQ(filesOnDisk(), QStringList{QStringLiteral("D4")});
}

TEST_F(PersistableListTest, keysThatEndInPathCharactersStayInsideTheFolder) {
    PersistableList<qint64> list(folder());
    list.set(QStringLiteral("up.."), 1);
    list.set(QStringLiteral("dir/"), 2);
    list.set(QString(), 3);
    list.saveToDisk();
    settle(list);
    EXPECT_EQ(filesOnDisk(),
              (QStringList{QStringLiteral("~"), QStringLiteral("~2E2E"), QStringLiteral("~522F")}));
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/nested")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Velt3.transitcache")});

    PersistableList<qint64> reopened(folder());
    EXPECT_EQ(reopened.value(QStringLiteral("up..")), 1);
    EXPECT_EQ(reopened.value(QStringLiteral("dir/")), 2);
    EXPECT_EQ(reopened.value(QString()), 3);
    EXPECT_EQ(reopened.allKeys().size(), 3);
}

TEST_F(PersistableListTest, aSaveReplacesShardsWholeAndLeavesNoTemporaryFile) {
    PersistableList<QString> list(folder());
    list.set(QStringLiteral("keep-ab"), QStringLiteral("1"));
    list.saveToDisk();
    list.set(QStringLiteral("more-ab"), QStringLiteral("2"));
    list.saveToDisk();
    settle(list);
    EXPECT_EQ(filesOnDisk(), QStringList{QStringLiteral("AB")});
    EXPECT_EQ(shardContents(QStringLiteral("AB")).size(), 2);
}

// A sync run reads and saves thousands of keys spread over every shard: a save writes only
// the shards whose contents changed, whatever was looked up or set to the value it had.
TEST_F(PersistableListTest, aSaveWritesOnlyTheShardsThatChanged) {
    const QByteArray handWritten = R"({ "axy": 1,  "bxy": 2 })";
    ASSERT_TRUE(TestSupport::writeFile(shard(QStringLiteral("XY")), handWritten));
    PersistableList<qint64> list(folder());
    EXPECT_EQ(list.value(QStringLiteral("axy")), 1);
    list.set(QStringLiteral("bxy"), 2);
    list.set(QStringLiteral("c3"), 3);
    list.saveToDisk();
    settle(list);
    EXPECT_EQ(TestSupport::readFile(shard(QStringLiteral("XY"))), handWritten);
    EXPECT_EQ(filesOnDisk(), (QStringList{QStringLiteral("C3"), QStringLiteral("XY")}));

    list.set(QStringLiteral("bxy"), 5);
    list.saveToDisk();
    settle(list);
    EXPECT_EQ(shardContents(QStringLiteral("XY")),
              (QJsonObject{{QStringLiteral("axy"), 1}, {QStringLiteral("bxy"), 5}}));
}

TEST_F(PersistableListTest, aSaveIssuedBeforeTheListIsReleasedReachesTheDisk) {
    {
        PersistableList<qint64> list(folder());
        for (int i = 0; i < 2000; ++i)
            list.set(QStringLiteral("key-%1").arg(i), i);
        list.saveToDisk();
    }
    // The owner may quit or reopen the folder right away: what it saved must be there.
    EXPECT_FALSE(filesOnDisk().isEmpty());
    EXPECT_EQ(PersistableList<qint64>(folder()).allKeys().size(), 2000);
}

TEST_F(PersistableListTest, manyKeysAtOneGoActAsTheSameChangesOneByOne) {
    PersistableList<QString> list(folder());
    list.set(QStringLiteral("gone-ab"), QStringLiteral("old"));
    list.saveToDisk();
    list.set({{QStringLiteral("one-ab"), QStringLiteral("1")},
              {QStringLiteral("two-cd"), QStringLiteral("2")},
              {QStringLiteral("one-ab"), QStringLiteral("1 again")}});
    list.remove(QStringList{QStringLiteral("gone-ab"), QStringLiteral("never-ef")});
    // Absent keys are left out of the answer; a key asked twice is answered once.
    EXPECT_EQ(list.values({QStringLiteral("one-ab"), QStringLiteral("two-cd"), QStringLiteral("gone-ab"),
                           QStringLiteral("never-ef"), QStringLiteral("two-cd")}),
              (QHash<QString, QString>{{QStringLiteral("one-ab"), QStringLiteral("1 again")},
                                       {QStringLiteral("two-cd"), QStringLiteral("2")}}));
    EXPECT_TRUE(list.values({}).isEmpty());

    // Once waited for, a save is on disk, for a new list on the folder to read.
    list.saveToDisk();
    list.waitUntilDone();
    EXPECT_EQ(filesOnDisk(), (QStringList{QStringLiteral("AB"), QStringLiteral("CD")}));
    EXPECT_EQ(shardContents(QStringLiteral("AB")), (QJsonObject{{QStringLiteral("one-ab"), "1 again"}}));
    EXPECT_EQ(PersistableList<QString>(folder()).allKeys().size(), 2);
}

TEST_F(PersistableListTest, aBatchLookupReadsEveryShardThatHasAFileAndBringsTheOthersIntoMemory) {
    ASSERT_TRUE(TestSupport::writeFile(shard(QStringLiteral("AB")), R"({"on-disk-ab": 1})"));
    ASSERT_TRUE(TestSupport::writeFile(shard(QStringLiteral(".X")), R"({"hidden.x": 2})"));
    PersistableList<qint64> list(folder());
    // A shard in memory that holds nothing reads a file written after it came in.
    EXPECT_TRUE(list.values({QStringLiteral("late-cd")}).isEmpty());
    ASSERT_TRUE(TestSupport::writeFile(shard(QStringLiteral("CD")), R"({"late-cd": 3})"));
    list.set(QStringLiteral("in-memory-ef"), 4);
    EXPECT_EQ(
        list.values({QStringLiteral("on-disk-ab"), QStringLiteral("hidden.x"), QStringLiteral("late-cd"),
                     QStringLiteral("in-memory-ef"), QStringLiteral("missing-gh")}),
        (QHash<QString, qint64>{{QStringLiteral("on-disk-ab"), 1},
                                {QStringLiteral("hidden.x"), 2},
                                {QStringLiteral("late-cd"), 3},
                                {QStringLiteral("in-memory-ef"), 4}}));

    // The missing key's shard is in memory as a lookup of one key leaves it.
    PersistableList<qint64> fresh(dir.path() + QStringLiteral("/empty"));
    EXPECT_TRUE(fresh.values({QStringLiteral("missing-gh")}).isEmpty());
    EXPECT_FALSE(fresh.isEmpty());
    fresh.saveToDisk();
    EXPECT_TRUE(fresh.isEmpty());
}

TEST_F(PersistableListTest, manyThreadsMayUseOneList) {
    PersistableList<qint64> list(folder());
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([&list, t] {
            for (int i = 0; i < 100; ++i)
                list.set(QStringLiteral("t%1-%2").arg(t).arg(i), i);
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    list.saveToDisk();
    settle(list);
    EXPECT_EQ(PersistableList<qint64>(folder()).allKeys().size(), 400);
}

TEST(FileURL, createsFoldersOnlyWhereNothingStands) {
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("a/b/c"));
    QString error;
    EXPECT_TRUE(FileURL::createDirectoryIfNeeded(nested, &error));
    EXPECT_TRUE(FileURL::isDirectory(nested));

    const QString file = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(TestSupport::writeFile(file, "x"));
    EXPECT_TRUE(FileURL::createDirectoryIfNeeded(file, &error));
    EXPECT_FALSE(FileURL::isDirectory(file));

    EXPECT_FALSE(FileURL::createDirectoryIfNeeded(file + QStringLiteral("/below"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(FileURL, listsTheDirectEntriesOfAFolderWithoutHiddenOnes) {
    QTemporaryDir dir;
    TestSupport::writeFile(dir.filePath(QStringLiteral("one")), "1");
    TestSupport::writeFile(dir.filePath(QStringLiteral("sub/two")), "2");
    TestSupport::writeFile(dir.filePath(QStringLiteral(".hidden")), "h");
    QStringList entries = FileURL::listContents(dir.path());
    entries.sort();
    EXPECT_EQ(entries,
              (QStringList{dir.filePath(QStringLiteral("one")), dir.filePath(QStringLiteral("sub"))}));
    EXPECT_TRUE(FileURL::listContents(dir.filePath(QStringLiteral("one"))).isEmpty());
    EXPECT_TRUE(FileURL::listContents(dir.filePath(QStringLiteral("missing"))).isEmpty());
}
