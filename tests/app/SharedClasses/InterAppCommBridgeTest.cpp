#include "app/SharedClasses/InterAppCommBridge.h"

#include "../menubar/MenubarFixture.h"

#include "platform/defaults/SharedDefaults.h"
#include "Plinth/ErrorLogCapture.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>

using Notification = InterAppCommBridge::NotificationKind;
using TestSupport::waitUntil;

namespace {

// The helper peer (tests/support/interapp), started on the test's bus and read line by line.
class Peer {
public:
    explicit Peer(const QStringList& arguments) {
        m_process.setProgram(QStringLiteral(VELT_HELPER_PEER));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Peer() {
        m_process.kill();
        m_process.waitForFinished();
    }

    // The next line it prints; empty when none comes.
    QByteArray nextLine() {
        waitUntil([&] {
            m_process.waitForReadyRead(10);
            return m_process.canReadLine() || m_process.state() == QProcess::NotRunning;
        });
        return m_process.readLine().trimmed();
    }
    QJsonObject nextAnswer() { return QJsonDocument::fromJson(nextLine()).object(); }
    // The exit code once it has ended by itself; -1 when it has not.
    int exitCode() {
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit
                   ? m_process.exitCode()
                   : -1;
    }

private:
    QProcess m_process;
};

QByteArray json(const GroupStorageAction& action) {
    return QJsonDocument(action.toJson().toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

class InterAppCommBridgeTest : public MenubarFixture {};

TEST_F(InterAppCommBridgeTest, theHelpersRequestIsPerformedAndAnsweredAndOnlyTheMainApplicationMakesItQuit) {
    manager->refreshHelperState();
    ASSERT_NE(manager->interAppCommBridge(), nullptr);
    Peer helper({QStringLiteral("request"),
                 QString::fromUtf8(json(GroupStorageAction::startTimer(design->uniqueID())))});
    ASSERT_EQ(helper.nextLine(), "ready");

    // The main application takes the request from the suite, starts the timer and answers
    // with every key in place before it posts.
    const QJsonObject answer = helper.nextAnswer();
    EXPECT_NE(runningRecordOf(design), nullptr);
    EXPECT_EQ(answer.value(QStringLiteral("action")).toObject(), GroupStorageAction().toJson().toObject());
    const QJsonObject timerData = answer.value(QStringLiteral("timerData")).toObject();
    EXPECT_TRUE(timerData.value(QStringLiteral("trackerActive")).toBool());
    EXPECT_EQ(timerData.value(QStringLiteral("taskName")).toString(), QStringLiteral("Design"));
    EXPECT_EQ(timerData.value(QStringLiteral("activeStartTimes")).toArray().size(), 1);
    EXPECT_EQ(answer.value(QStringLiteral("workingDayLengthSeconds")).toDouble(), 28800);
    EXPECT_EQ(suite().action(), GroupStorageAction());

    // A quit order from a connection that does not own the main application's name reaches
    // the bus before the next answer, and is ignored.
    QDBusConnection foreign =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("foreign"));
    InterAppCommBridge(foreign).postNotification(Notification::helperKill);
    settleBus(foreign, foreign);
    manager->updateHelperData();
    EXPECT_FALSE(helper.nextAnswer().isEmpty());

    setDisplay(1);
    manager->refreshHelperState();
    // The answers the timer's start brings 0.1 s later may still be on their way first.
    QByteArray line = helper.nextLine();
    while (line.startsWith('{'))
        line = helper.nextLine();
    EXPECT_EQ(line, "helperKill");
    EXPECT_EQ(helper.exitCode(), 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("foreign"));
}

TEST_F(InterAppCommBridgeTest, twoProcessesWritingTheSuiteAtOnceKeepEachOthersKeys) {
    constexpr int count = 1000;
    Peer helper({QStringLiteral("write-keys"), QStringLiteral("helper"), QString::number(count)});
    SharedDefaults suiteFile(suite().path());
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(suiteFile.set(QStringLiteral("main") + QString::number(i), i));
    ASSERT_EQ(helper.nextLine(), "done");
    ASSERT_EQ(helper.exitCode(), 0);

    int missing = 0;
    for (const char* prefix : {"main", "helper"}) {
        for (int i = 0; i < count; ++i)
            missing += suiteFile.doubleValue(QLatin1String(prefix) + QString::number(i)) != double(i);
    }
    EXPECT_EQ(missing, 0);
}

TEST_F(InterAppCommBridgeTest, anUpdateIsTakenOnlyFromTheHelper) {
    int updates = 0;
    InterAppCommBridge main;
    const auto observer = main.registerForNotification(Notification::updatedMain, [&] { ++updates; });
    QDBusConnection foreign =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("foreign"));

    // This process owns the main application's name, not the helper's; neither it nor a
    // connection without a name is the helper.
    main.postNotification(Notification::updatedMain);
    InterAppCommBridge(foreign).postNotification(Notification::updatedMain);
    settleBus(foreign, QDBusConnection::sessionBus());
    EXPECT_EQ(updates, 0);

    HelperEnd helper;
    helper.bridge.postNotification(Notification::updatedMain);
    settleBus(helper.bus, QDBusConnection::sessionBus());
    EXPECT_EQ(updates, 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("foreign"));
}

TEST_F(InterAppCommBridgeTest, aHelperThatIsMissingIsLoggedAndOneThatRunsIsLeftAlone) {
    ErrorLogCapture log;
    InterAppCommBridge bridge;
    bridge.launchHelperAppIfNeeded();
    const QStringList failed = log.entries().filter(QStringLiteral("Couldn't start Helper"));
    ASSERT_EQ(failed.size(), 1);
    const QString url =
        QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Velt3_MenubarHelper"))
            .toString();
    EXPECT_TRUE(failed.first().contains(QStringLiteral("launchHelperAppIfNeeded:")));
    // The reason, then where the helper was looked for.
    EXPECT_TRUE(failed.first().contains(QStringLiteral(": Couldn't start Helper, error: ")));
    EXPECT_TRUE(failed.first().endsWith(QStringLiteral("No such file or directory ") + url))
        << failed.first().toStdString();
    // Said once: the updates that follow try no more.
    bridge.launchHelperAppIfNeeded();
    EXPECT_EQ(log.entries().filter(QStringLiteral("Couldn't start Helper")).size(), 1);

    HelperEnd helper;
    const qsizetype before = log.entries().size();
    bridge.launchHelperAppIfNeeded();
    EXPECT_EQ(log.entries().size(), before);
}
