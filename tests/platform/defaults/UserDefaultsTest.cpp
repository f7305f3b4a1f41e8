#include "platform/defaults/UserDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QRect>
#include <QtCore/QTemporaryDir>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("defaults.ini")) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(UserDefaultsTest, everyKindReadsBackFromTheFileAWriteLeft) {
    const QDateTime when(QDate(2024, 3, 5), QTime(9, 0, 0), Qt::UTC);
    const QVariantMap hotkeys{{QStringLiteral("2"), 491048576}};
    {
        UserDefaults writer(path());
        writer.set(QStringLiteral("flag"), true);
        writer.set(QStringLiteral("count"), 1245);
        writer.set(QStringLiteral("rate"), 12.5);
        writer.set(QStringLiteral("name"), QStringLiteral("pdf_Timesheet"));
        writer.set(QStringLiteral("when"), when);
        writer.set(QStringLiteral("member"), QByteArray("{\"id\":\"m1\"}"));
        writer.set(QStringLiteral("hotkeys"), hotkeys);
    }
    // Written at once: the file holds every key before any reader exists.
    const QString text = QString::fromUtf8(TestSupport::readFile(path()));
    for (const char* key : {"flag", "count", "rate", "name", "when", "member", "hotkeys"})
        EXPECT_TRUE(text.contains(QLatin1String(key) + QLatin1Char('='))) << key;

    UserDefaults reader(path());
    EXPECT_EQ(reader.boolValue(QStringLiteral("flag")), true);
    EXPECT_EQ(reader.integer(QStringLiteral("count")), 1245);
    EXPECT_EQ(reader.doubleValue(QStringLiteral("rate")), 12.5);
    EXPECT_EQ(reader.string(QStringLiteral("name")), QStringLiteral("pdf_Timesheet"));
    EXPECT_EQ(reader.date(QStringLiteral("when")), when);
    EXPECT_EQ(reader.data(QStringLiteral("member")), QByteArray("{\"id\":\"m1\"}"));
    EXPECT_EQ(reader.dictionary(QStringLiteral("hotkeys")), hotkeys);
}

TEST_F(UserDefaultsTest, textLeftInTheFileReadsOnlyAsTheKindsItSpells) {
    ASSERT_TRUE(TestSupport::writeFile(path(QStringLiteral("hand.ini")),
                                       "[General]\nflag=true\nnumber=42\nfraction=0.5\nword=fast\n"
                                       "huge=1e30\nnotanumber=nan\n"));
    UserDefaults defaults(path(QStringLiteral("hand.ini")));

    EXPECT_EQ(defaults.boolValue(QStringLiteral("flag")), true);
    EXPECT_EQ(defaults.integer(QStringLiteral("flag")), 1);
    EXPECT_EQ(defaults.integer(QStringLiteral("number")), 42);
    EXPECT_EQ(defaults.string(QStringLiteral("number")), QStringLiteral("42"));
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("fraction")), 0.5);
    EXPECT_EQ(defaults.integer(QStringLiteral("fraction")), 0);

    EXPECT_EQ(defaults.integer(QStringLiteral("word")), std::nullopt);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("word")), std::nullopt);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("word")), std::nullopt);
    EXPECT_EQ(defaults.date(QStringLiteral("word")), std::nullopt);
    EXPECT_EQ(defaults.dictionary(QStringLiteral("word")), std::nullopt);
    EXPECT_EQ(defaults.string(QStringLiteral("word")), QStringLiteral("fast"));
    // No whole number holds these: they read as missing, not as whatever a cast makes of them.
    EXPECT_EQ(defaults.integer(QStringLiteral("huge")), std::nullopt);
    EXPECT_EQ(defaults.integer(QStringLiteral("notanumber")), std::nullopt);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("huge")), 1e30);
    EXPECT_EQ(defaults.integer(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(defaults.string(QStringLiteral("missing")), std::nullopt);
}

TEST_F(UserDefaultsTest, dictionariesDatesAndDataAreNoText) {
    UserDefaults defaults(path());
    defaults.set(QStringLiteral("when"), QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
    defaults.set(QStringLiteral("map"), QVariantMap{{QStringLiteral("a"), 1}});
    EXPECT_EQ(defaults.string(QStringLiteral("when")), std::nullopt);
    EXPECT_EQ(defaults.integer(QStringLiteral("map")), std::nullopt);
    EXPECT_EQ(defaults.data(QStringLiteral("map")), std::nullopt);
}

TEST_F(UserDefaultsTest, removeTakesTheKeyOutOfTheFile) {
    UserDefaults defaults(path());
    defaults.set(QStringLiteral("teamName"), QStringLiteral("Studio"));
    defaults.set(QStringLiteral("other"), 1);
    defaults.remove(QStringLiteral("teamName"));

    EXPECT_FALSE(defaults.contains(QStringLiteral("teamName")));
    EXPECT_TRUE(defaults.contains(QStringLiteral("other")));
    EXPECT_FALSE(QString::fromUtf8(TestSupport::readFile(path())).contains(QLatin1String("teamName")));
}

TEST_F(UserDefaultsTest, severalKeysAreWrittenAndRemovedTogether) {
    UserDefaults defaults(path());
    defaults.set(QStringLiteral("teamName"), QStringLiteral("Studio"));
    defaults.set(QStringLiteral("kept"), 7);
    defaults.set(QVariantMap{{QStringLiteral("teamName"), QVariant()},
                             {QStringLiteral("isInitialized"), true},
                             {QStringLiteral("recordsColumns"), 63}});

    EXPECT_FALSE(defaults.contains(QStringLiteral("teamName")));
    EXPECT_EQ(defaults.boolValue(QStringLiteral("isInitialized")), true);
    EXPECT_EQ(defaults.integer(QStringLiteral("recordsColumns")), 63);
    EXPECT_EQ(defaults.integer(QStringLiteral("kept")), 7);
}

TEST_F(UserDefaultsTest, aValueTheFileHoldsAlreadyLeavesTheFileAsItIs) {
    const QVariantMap values{{QStringLiteral("flag"), true},
                             {QStringLiteral("count"), 1245},
                             {QStringLiteral("rate"), 12.5},
                             {QStringLiteral("name"), QStringLiteral("pdf_Timesheet")},
                             {QStringLiteral("when"), QDateTime(QDate(2024, 3, 5), QTime(9, 0), Qt::UTC)},
                             {QStringLiteral("frame"), QRect(10, 20, 800, 600)}};
    UserDefaults defaults(path());
    defaults.set(values);
    // A comment survives only as long as nothing writes the file again.
    const QByteArray marked = TestSupport::readFile(path()) + "; untouched\n";
    ASSERT_TRUE(TestSupport::writeFile(path(), marked));

    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        defaults.set(value.key(), *value);
        EXPECT_EQ(TestSupport::readFile(path()), marked) << value.key().toStdString();
    }
    // So do several together, a removal of a key the file lacks among them.
    defaults.set(values);
    defaults.set(QVariantMap{{QStringLiteral("flag"), true}, {QStringLiteral("absent"), QVariant()}});
    EXPECT_EQ(TestSupport::readFile(path()), marked);

    defaults.set(QStringLiteral("count"), 1246);
    EXPECT_FALSE(TestSupport::readFile(path()).contains("; untouched"));
    EXPECT_EQ(defaults.integer(QStringLiteral("count")), 1246);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("flag")), true);
}
