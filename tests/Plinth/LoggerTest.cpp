#include "Plinth/Logger.h"

#include "Plinth/Clock.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

namespace {

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileErrorLogger::resetForTesting();
        logs = dir.path() + QStringLiteral("/logs");
    }
    void TearDown() override { FileErrorLogger::resetForTesting(); }

    QString todaysFile() const {
        return logs + QStringLiteral("/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(".log");
    }
    QStringList lines() const {
        return QString::fromUtf8(TestSupport::readFile(todaysFile()))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString logs;
};

} // namespace

TEST_F(LoggerTest, writesOneLinePerEntryWithUtcTimeFileFunctionAndLine) {
    FileErrorLogger::configureWithLogURL(logs);
    FileErrorLogger::setEnabled(true);

    Logger::log(QStringLiteral("first"), "/src/Plinth/Data/JSONHelper.cpp", "decode(data:type:decoder:)", 21,
                true);
    LOG_TO_FILE(QStringLiteral("second"));

    const QStringList written = lines();
    ASSERT_EQ(written.size(), 2);
    const QRegularExpression utcPrefix(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\+0000: "));
    EXPECT_TRUE(utcPrefix.match(written[0]).hasMatch()) << written[0].toStdString();
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(": JSONHelper.decode:21: first")));
    EXPECT_TRUE(written[1].contains(QStringLiteral(": LoggerTest.TestBody:")));
    EXPECT_TRUE(written[1].endsWith(QStringLiteral(": second")));
}

TEST_F(LoggerTest, functionSignaturesLoseEverythingBetweenTheOuterParentheses) {
    FileErrorLogger::configureWithLogURL(logs);
    FileErrorLogger::setEnabled(true);
    const struct {
        const char* function;
        const char* expected;
    } cases[] = {
        {"save(context:)", "Model.save:1: m"},
        {"perform(action:(Int))", "Model.perform:1: m"},
        {"initializeModels", "Model.initializeModels:1: m"},
    };
    for (const auto& c : cases) {
        Logger::log(QStringLiteral("m"), "Model.cpp", c.function, 1, true);
        EXPECT_TRUE(lines().last().endsWith(QString::fromLatin1(c.expected))) << c.function;
    }
}

TEST_F(LoggerTest, nothingIsWrittenUnlessAskedEnabledAndConfigured) {
    // Switched on but without a folder: the entry must not land in the working folder either.
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(dir.path());
    FileErrorLogger::setEnabled(true);
    Logger::log(QStringLiteral("no folder"), "A.cpp", "f", 1, true);
    QDir::setCurrent(previousFolder);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    FileErrorLogger::setEnabled(false);
    FileErrorLogger::configureWithLogURL(logs);
    Logger::log(QStringLiteral("disabled"), "A.cpp", "f", 1, true);
    FileErrorLogger::setEnabled(true);
    Logger::log(QStringLiteral("not for the file"), "A.cpp", "f", 1, false);
    EXPECT_FALSE(QFile::exists(todaysFile()));
    EXPECT_TRUE(QDir(logs).isEmpty());
}

TEST_F(LoggerTest, switchingLoggingOffDeletesEveryLogIncludingTodays) {
    FileErrorLogger::configureWithLogURL(logs);
    FileErrorLogger::setEnabled(true);
    LOG_TO_FILE(QStringLiteral("entry"));
    ASSERT_TRUE(QFile::exists(todaysFile()));
    FileErrorLogger::setEnabled(false);
    EXPECT_TRUE(QDir(logs).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(LoggerTest, configuringRemovesLogsOlderThanSevenDaysAndKeepsHiddenFiles) {
    const QString old = logs + QStringLiteral("/old.log");
    const QString hidden = logs + QStringLiteral("/.hidden");
    const QString recent = logs + QStringLiteral("/recent.log");
    ASSERT_TRUE(TestSupport::writeFile(old, "x\n"));
    ASSERT_TRUE(TestSupport::writeFile(hidden, "x\n"));
    TestSupport::spinFor(30);
    ASSERT_TRUE(TestSupport::writeFile(recent, "x\n"));
    // Files are aged by moving the clock: birth times cannot be back-dated, and where the
    // file system has none the modification time stands in.
    auto created = [](const QString& path) {
        const QFileInfo info(path);
        return info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    };
    const qint64 gap = created(old).msecsTo(created(recent));
    ASSERT_GT(gap, 0);
    Clock::setNowForTesting(created(old).addDays(7).addMSecs(gap / 2));

    FileErrorLogger::configureWithLogURL(logs);
    Clock::setNowForTesting({});

    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(recent));
    EXPECT_TRUE(QFile::exists(hidden));
}
