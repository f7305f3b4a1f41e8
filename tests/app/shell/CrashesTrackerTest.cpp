#include "app/Classes/shell/CrashesTracker.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/CrashReporter.h"

#include "Plinth/Logger.h"
#include "PlinthWidgets/WarningAlert.h"

#include "RecordingServer.h"
#include "TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A report that a crash of an earlier session left in the reporter's folder, and the error log.
class CrashesTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileErrorLogger::configureWithLogURL(logs.path());
        FileErrorLogger::setEnabled(true);
        writeReport();
    }
    void TearDown() override { FileErrorLogger::resetForTesting(); }

    void writeReport() {
        TestSupport::writeFile(
            reports.filePath(QStringLiteral("a1.crash")),
            "incidentIdentifier: a1\nreporterKey: k\nappStartTime: 2024-03-20T09:00:00Z\n"
            "appNamespace: example.velt.Velt3\nappBuild: 300\nappVersion: 3.0.0\nlocale: de_DE\n"
            "appProcessIdentifier: 4242\nsignal: SIGSEGV\nappErrorTime: 1710928800\n");
    }

    // Starts the tracker and waits until the report is decided.
    void start() {
        tracker = std::make_unique<CrashesTracker>(model, reporter);
        TestSupport::waitUntil([&] { return QDir(reports.path()).entryList({"*.crash"}).isEmpty(); }, 3000);
    }
    QStringList logLines() const {
        QStringList lines;
        for (const QString& name : QDir(logs.path()).entryList(QDir::Files))
            for (const QString& line : QString::fromUtf8(TestSupport::readFile(logs.filePath(name)))
                                           .split('\n', Qt::SkipEmptyParts))
                lines << line.section(QStringLiteral(": "), 2);
        return lines;
    }

    QTemporaryDir logs;
    QTemporaryDir reports;
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    DataModel model{std::make_shared<LocalPreferences>(defaults), std::make_shared<TeamSession>(defaults)};
    RecordingServer service;
    std::shared_ptr<CrashReporter> reporter =
        std::make_shared<CrashReporter>(reports.path(), service.url("/reports"), QStringLiteral("secret"));
    std::unique_ptr<CrashesTracker> tracker;
};

} // namespace

TEST_F(CrashesTrackerTest, theReportsDetailsGoToTheErrorLog) {
    model.localPreferences().setSendCrashReports(true);
    start();
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 15);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"💥 Crashed in last session:", "incidentIdentifier: a1",
                                            "reporterKey: k", "signal: SIGSEGV"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("appErrorTime: 2024-03-20T10:00:00Z")));
    EXPECT_TRUE(lines.contains(QStringLiteral("appProcessIdentifier: 4242")));
    EXPECT_EQ(lines.mid(13, 2),
              (QStringList{"isAppKill: false", "hasReceivedMemoryWarningInLastSession: false"}));
}

TEST_F(CrashesTrackerTest, reportsAreSentWithoutAskingOnlyWhenTheUserSaidSo) {
    struct Case {
        const char* sentence;
        bool sendWithoutAsking;
        std::optional<int> answer;
        bool sent;
        bool sendAfterwards;
    };
    const Case cases[] = {
        {"allowed before: sent at once", true, std::nullopt, true, true},
        {"asked and sent: sending is on from now", false, WarningAlert::defaultButtonTag, true, true},
        {"asked and refused: nothing goes out", false, WarningAlert::cancelButtonTag, false, false},
    };
    for (const Case& c : cases) {
        writeReport();
        model.localPreferences().setSendCrashReports(c.sendWithoutAsking);
        if (c.answer)
            WarningAlert::answerNextWith(*c.answer);
        const qsizetype before = service.received().size();
        start();
        EXPECT_TRUE(QDir(reports.path()).entryList({"*.crash"}).isEmpty()) << c.sentence;
        if (c.sent)
            EXPECT_TRUE(TestSupport::waitUntil([&] { return service.received().size() == before + 1; }))
                << c.sentence;
        else
            EXPECT_EQ(service.received().size(), before) << c.sentence;
        EXPECT_EQ(model.localPreferences().sendCrashReports(), c.sendAfterwards) << c.sentence;
        tracker.reset();
    }
}
