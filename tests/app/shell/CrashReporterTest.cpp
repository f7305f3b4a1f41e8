#include "app/Classes/shell/CrashReporter.h"

#include "RecordingServer.h"
#include "TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `crash` in a child process that started a reporter on `folder`; answers the signal
// that ended the child.
int crashInChild(const QString& folder, void (*crash)()) {
    const pid_t child = fork();
    if (child == 0) {
        CrashReporter reporter(folder, QString(), QString());
        reporter.start();
        crash();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// What a reporter started on `folder` hands to its confirmation handler.
QList<CrashReport> reportsFound(CrashReporter& reporter) {
    QList<CrashReport> found;
    bool called = false;
    reporter.setUserConfirmationHandler([&](const QList<CrashReport>& reports) {
        found = reports;
        called = true;
    });
    reporter.start();
    TestSupport::waitUntil([&] { return called; }, 2000);
    return found;
}

QString folderFile(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.crash")}, QDir::Files).value(0);
}

} // namespace

TEST(CrashReporterTest, aFatalSignalOrAnUncaughtExceptionLeavesAReportForTheNextStart) {
    struct Case {
        const char* sentence;
        void (*crash)();
        int signal;
        const char* signalName;
        const char* exceptionReason;
    };
    const Case cases[] = {
        {"a bad memory access", [] { std::raise(SIGSEGV); }, SIGSEGV, "SIGSEGV", ""},
        {"an exception nobody catches",
         [] {
             try {
                 throw std::runtime_error("the disk is on fire");
             } catch (...) {
                 std::terminate();
             }
         },
         SIGABRT, "SIGABRT", "the disk is on fire"},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        EXPECT_EQ(crashInChild(folder.path(), c.crash), c.signal) << c.sentence;

        CrashReporter next(folder.path(), QString(), QString());
        const QList<CrashReport> reports = reportsFound(next);
        ASSERT_EQ(reports.size(), 1) << c.sentence;
        const CrashReport& report = reports.first();
        EXPECT_EQ(report.signal, QLatin1String(c.signalName)) << c.sentence;
        EXPECT_EQ(report.exceptionReason, QLatin1String(c.exceptionReason)) << c.sentence;
        EXPECT_FALSE(report.incidentIdentifier.isEmpty());
        EXPECT_EQ(report.appNamespace, QStringLiteral("example.velt.Velt3"));
        EXPECT_TRUE(report.appStartTime.has_value());
        EXPECT_TRUE(report.appErrorTime.has_value());
        EXPECT_NE(report.appProcessIdentifier, QCoreApplication::applicationPid());

        // Answered, the report is gone: the start after that finds nothing.
        next.notify(CrashReporter::UserConfirmation::dontSend);
        EXPECT_TRUE(folderFile(folder.path()).isEmpty()) << c.sentence;
    }
}

TEST(CrashReporterTest, aSentReportIsRemovedOnceTheServiceTookIt) {
    struct Case {
        const char* sentence;
        int status;
        bool kept;
    };
    const Case cases[] = {{"the service takes it", 201, false}, {"the service fails", 500, true}};
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_EQ(crashInChild(folder.path(), [] { std::raise(SIGBUS); }), SIGBUS);
        RecordingServer service(c.status);
        CrashReporter reporter(folder.path(), service.url("/reports"), QStringLiteral("app-secret"));
        ASSERT_EQ(reportsFound(reporter).size(), 1);
        const QString identifier = reporter.pendingReports().first().incidentIdentifier;
        reporter.notify(CrashReporter::UserConfirmation::send);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return service.received().size() == 1; }));
        const RecordingServer::Received request = service.received().first();
        EXPECT_EQ(request.secret, "app-secret");
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
        EXPECT_EQ(body.value("incidentIdentifier").toString(), identifier);
        EXPECT_EQ(body.value("signal").toString(), QStringLiteral("SIGBUS"));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return folderFile(folder.path()).isEmpty() != c.kept; }))
            << c.sentence;
    }
}
