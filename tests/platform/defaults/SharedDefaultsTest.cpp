#include "platform/defaults/SharedDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <limits>

namespace {

class SharedDefaultsTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("suite/group.ini")); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SharedDefaultsTest, everyKindReadsBackAsWrittenWhateverTheTextHolds) {
    const QString awkward = QStringLiteral("@Base64(AAAA)\\n\n\r\tline=two;#[x] \u00e9\u2318 ");
    const QByteArray bytes("\x00\xff\n=)", 5);
    {
        SharedDefaults writer(path());
        ASSERT_TRUE(writer.set(QStringLiteral("flag"), true));
        ASSERT_TRUE(writer.set(QStringLiteral("seconds"), 28800.5));
        ASSERT_TRUE(writer.set(QStringLiteral("count"), 7));
        ASSERT_TRUE(writer.set(QStringLiteral("term"), awkward));
        ASSERT_TRUE(writer.set(QStringLiteral("record"), bytes));
        ASSERT_TRUE(writer.set(QStringLiteral("key with = and\nbreak"), QStringLiteral("odd key")));
        ASSERT_TRUE(writer.set(QStringLiteral("empty"), QByteArray()));
    }
    SharedDefaults reader(path());
    EXPECT_EQ(reader.boolValue(QStringLiteral("flag")), true);
    EXPECT_EQ(reader.doubleValue(QStringLiteral("seconds")), 28800.5);
    EXPECT_EQ(reader.doubleValue(QStringLiteral("count")), 7);
    EXPECT_EQ(reader.string(QStringLiteral("term")), awkward);
    EXPECT_EQ(reader.data(QStringLiteral("record")), bytes);
    EXPECT_EQ(reader.string(QStringLiteral("key with = and\nbreak")), QStringLiteral("odd key"));
    EXPECT_EQ(reader.data(QStringLiteral("empty")), QByteArray());

    // A text is never data, however it looks, and data is no text.
    EXPECT_EQ(reader.data(QStringLiteral("term")), std::nullopt);
    EXPECT_EQ(reader.string(QStringLiteral("record")), std::nullopt);
    EXPECT_EQ(reader.string(QStringLiteral("missing")), std::nullopt);
}

TEST_F(SharedDefaultsTest, aChangeKeepsTheOtherKeysAndARemovedKeyReadsAsMissing) {
    SharedDefaults defaults(path());
    ASSERT_TRUE(defaults.set(QStringLiteral("a"), 1));
    ASSERT_TRUE(defaults.set(QStringLiteral("b"), 2));
    ASSERT_TRUE(defaults.set(QStringLiteral("a"), 3));
    ASSERT_TRUE(defaults.remove(QStringLiteral("b")));
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("a")), 3);
    EXPECT_EQ(defaults.object(QStringLiteral("b")), QVariant());
    EXPECT_EQ(QString::fromUtf8(TestSupport::readFile(path())), QStringLiteral("[General]\na=3\n"));
    // Nothing but the suite's file and its lock is left in the folder.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("suite"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("group.ini"), QStringLiteral("group.ini.lock")}));
}

TEST_F(SharedDefaultsTest, aValueThatCannotBeStoredLeavesTheFileAsItWas) {
    SharedDefaults defaults(path());
    ASSERT_TRUE(defaults.set(QStringLiteral("seconds"), 60.0));
    const QByteArray before = TestSupport::readFile(path());
    EXPECT_FALSE(defaults.set(QStringLiteral("seconds"), std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(defaults.set(QStringLiteral("seconds"), std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(defaults.set(QStringLiteral("when"), QDateTime::currentDateTime()));
    // A folder that cannot be made: a file stands in its place.
    ASSERT_TRUE(TestSupport::writeFile(dir.filePath(QStringLiteral("blocker")), "x"));
    EXPECT_FALSE(
        SharedDefaults(dir.filePath(QStringLiteral("blocker/group.ini"))).set(QStringLiteral("a"), 1));
    EXPECT_EQ(TestSupport::readFile(path()), before);
}

TEST_F(SharedDefaultsTest, aHandWrittenFileReadsWhatItSpellsAndBrokenDataAsMissing) {
    ASSERT_TRUE(TestSupport::writeFile(path(), "; a comment\n[General]\r\nflag=true\r\nrate=1.5\n"
                                               "record=@Base64(not base64!)\nopen=@Base64(QUJD\n"
                                               "plain=@@Base64(QUJD)\n"));
    SharedDefaults defaults(path());
    EXPECT_EQ(defaults.boolValue(QStringLiteral("flag")), true);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("rate")), 1.5);
    EXPECT_EQ(defaults.object(QStringLiteral("record")), QVariant());
    EXPECT_EQ(defaults.object(QStringLiteral("open")), QVariant());
    EXPECT_EQ(defaults.string(QStringLiteral("plain")), QStringLiteral("@Base64(QUJD)"));
}
