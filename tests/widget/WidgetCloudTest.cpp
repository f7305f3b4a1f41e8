#include "app/shell/WorldFixture.h"

#include "widget/Classes/MainProgramBus.h"
#include "widget/Classes/TimerActivityWidgetView.h"
#include "widget/Classes/WidgetHost.h"
#include "widget/Classes/WidgetRecordSource.h"
#include "widget/Classes/WidgetWindow.h"

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/SharedClasses/CloudKitSharedDataFetchOperation.h"
#include "app/SharedClasses/SharedDataRecord.h"
#include "app/SharedClasses/SharedDataRecordCache.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/ObjectContext.h"

#include "clouddb/FaultProxy.h"
#include "clouddb/TestCloudServer.h"
#include "team/TestKeyring.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtDBus/QDBusConnection>

namespace {

// The main program with cloud sync on, syncing to a server of the test's own, and a
// live-timer widget reading the program's settings as the widget process does.
class WidgetCloudTest : public WorldFixture {
protected:
    // A sync chain with a real server takes a few seconds; a slow machine gets plenty.
    static constexpr int syncLimitMs = 120000;

    void SetUp() override {
        WorldFixture::SetUp();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "needs dbus-run-session";
        ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
        ASSERT_TRUE(keyring.failure().isEmpty()) << keyring.failure().toStdString();
        turnOnCloudSync(defaults(), server.configuration());
    }

    UserDefaults widgetDefaults() const { return UserDefaults(home.filePath(QStringLiteral("widget.ini"))); }

    // The task identifiers of the running timers in the shared record on the server; none
    // while the server has no such record.
    std::optional<QStringList> timersOnServer() const {
        CloudServerConfiguration account;
        account.user = QLatin1String(TestCloudServer::user);
        QByteArray answer;
        if (server.request("GET",
                           QLatin1Char('/') + account.database() + QLatin1Char('/') +
                               CloudKitSharedDataFetchOperation::recordUniqueID,
                           {}, &answer) != 200)
            return std::nullopt;
        const QJsonObject timers = QJsonDocument::fromJson(answer)
                                       .object()
                                       .value(QStringLiteral("fields"))
                                       .toObject()
                                       .value(QStringLiteral("timers"))
                                       .toObject();
        const QByteArray bytes =
            QByteArray::fromBase64(timers.value(QStringLiteral("$data")).toString().toLatin1());
        const SharedDataRecord record = SharedDataRecord::fromFields({{QStringLiteral("timers"), bytes}});
        QStringList tasks;
        if (record.activeTimers)
            for (const auto& timer : record.activeTimers->timers)
                tasks.append(timer.taskID);
        return tasks;
    }

    static ATask* makeTask(World& world) {
        Project* project = world.model().createProject(SourceType::local);
        project->setValue(QStringLiteral("name"), QStringLiteral("Harbour survey"));
        ATask* task = world.model().createTask(project, TaskType::timed);
        task->setValue(QStringLiteral("name"), QStringLiteral("Soundings"));
        EXPECT_TRUE(world.model().coreDataCoordinator().viewContext()->save());
        return task;
    }

    // Asks the window again and waits for the answer.
    static const TimerActivityTimelineEntry* reloaded(WidgetWindow& window) {
        const int before = window.timelinesReceived();
        window.reload();
        if (!TestSupport::waitUntil([&] { return window.timelinesReceived() > before; }, syncLimitMs))
            return nullptr;
        return window.liveTimerEntry();
    }

    TestCloudServer server;
    TestKeyring keyring;
};

TEST_F(WidgetCloudTest, liveTimerWidgetShowsTheTimerThatTheProgramStartedAndStopped) {
    World& program = startedWorld();
    ATask* task = makeTask(program);
    const QString taskID = task->uniqueID();
    ASSERT_NE(program.timeTracker().start(task), nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return timersOnServer() == QStringList{taskID}; }, syncLimitMs))
        << "the program's own sync publishes the running timer";

    WidgetWindow window(PlacedWidget{WidgetKind::liveTimer, WidgetColorScheme::dark, {}},
                        std::make_unique<WidgetRecordSource>(defaults(), widgetDefaults()),
                        MainProgramBus(QDBusConnection::sessionBus()));
    window.resize(364, 170);
    const TimerActivityTimelineEntry* entry = reloaded(window);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isPlaceholder);
    EXPECT_EQ(entry->data.taskID, taskID);
    EXPECT_EQ(entry->data.taskName, QStringLiteral("Soundings"));
    EXPECT_EQ(entry->data.projectName, QStringLiteral("Harbour survey"));
    EXPECT_EQ(entry->data.timeStart, Clock::now());
    const auto running = TimerActivityWidgetView(entry->data).buttons(window.rect());
    ASSERT_EQ(running.size(), 1) << "one stop button while the timer runs";
    EXPECT_EQ(running[0].taskID, taskID);
    // Fetched from the server into the widget's own settings, not read from the program's copy.
    SharedDataRecordCache fetched(widgetDefaults());
    fetched.load();
    ASSERT_TRUE(fetched.record);
    const SharedDataRecord cached = SharedDataRecord::fromFields(fetched.fields());
    ASSERT_TRUE(cached.activeTimers);
    EXPECT_EQ(cached.activeTimers->timers.size(), 1);

    Clock::setNowForTesting(Clock::now().addSecs(1800));
    program.timeTracker().stop(task, Clock::now());
    ASSERT_TRUE(program.model().coreDataCoordinator().viewContext()->save());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return timersOnServer() == QStringList{}; }, syncLimitMs));

    entry = reloaded(window);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isPlaceholder);
    EXPECT_FALSE(entry->data.timeStart) << "stopped";
    EXPECT_EQ(entry->data.taskName, QStringLiteral("Soundings")) << "the last tracked task";
    EXPECT_EQ(entry->data.todayTotal, 1800);
    const auto stopped = TimerActivityWidgetView(entry->data).buttons(window.rect());
    ASSERT_EQ(stopped.size(), 1) << "the recent task's start button";
    EXPECT_EQ(stopped[0].taskID, taskID);
}

// A window that goes waits for its cloud fetch while the main thread's events go on; the
// main program's announcement of a change may be one of them.
TEST_F(WidgetCloudTest, aReloadHeardWhileTheHostQuitsWithFetchesOutReachesNoWindow) {
    // The fetches are still out when the host goes: their answers come late.
    FaultProxy proxy(server.port());
    proxy.setPermanent({FaultProxy::Fault::Kind::delay, 0, {}, {}, 1500});
    CloudServerConfiguration slow = server.configuration();
    slow.serverURL.setPort(proxy.port());
    turnOnCloudSync(defaults(), slow);
    auto host = std::make_unique<WidgetHost>(
        QDir(home.filePath(QStringLiteral("widgets"))), home.filePath(QStringLiteral("autostart.desktop")),
        QStringLiteral("Velt3Widgets"), QDBusConnection::sessionBus(),
        [this] { return std::make_unique<WidgetRecordSource>(defaults(), widgetDefaults()); });
    ASSERT_TRUE(host->add(WidgetKind::today) && host->add(WidgetKind::liveTimer));
    WidgetHost* quitting = host.get();
    std::optional<size_t> windowsHeard;
    MainQueue::async([&] {
        if (!quitting)
            return;
        windowsHeard = quitting->windows().size();
        quitting->reloadAll();
    });
    host.reset();
    quitting = nullptr;
    ASSERT_TRUE(windowsHeard) << "the windows waited for their fetches";
    EXPECT_EQ(*windowsHeard, 0u);
}

} // namespace
