// The scripting tree on a store of 200,000 records under 2,000 tasks over eight years, with
// one more project of 2,000 tasks, called through a session bus of the bench's own from a
// second connection that waits on a thread of its own, as a script would: a project's tasks
// listed, a year of records fetched, and timers started and stopped with and without a hook
// that takes a second per run.

#include "LargeStore.h"
#include "PrivateBus.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/scripting/objects/HookScript.h"
#include "app/Classes/scripting/objects/ScriptingCommands.h"
#include "app/Classes/scripting/objects/ScriptingObjects.h"
#include "app/Classes/scripting/objects/ScriptingPath.h"
#include "app/Classes/scripting/objects/ScriptingService.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/ThreadArenas.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <chrono>
#include <future>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLargeProjectTasks = 2000;

World* g_world = nullptr;
QString g_largeProjectID;
QString g_hookPath;
const QString kName = u"example.velt.Velt3-bench"_s;

// Runs the event loop until `done`.
void waitFor(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QDBusConnection caller() {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"caller"_s);
}

struct TimedReply {
    QDBusMessage reply;
    double milliseconds = 0;
};

// Waits for the answer on a thread of its own, as a script in another process does, while
// this thread runs the program's event loop: the time is what the script waits, not also
// what the program does after answering.
TimedReply callApart(QDBusConnection& bus, const QString& path, const QString& interface,
                     const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kName, path, interface, method);
    message.setArguments(arguments);
    std::future<TimedReply> answer = std::async(std::launch::async, [&bus, message] {
        QElapsedTimer clock;
        clock.start();
        QDBusMessage reply = bus.call(message, QDBus::Block, 60000);
        return TimedReply{reply, double(clock.nsecsElapsed()) / 1e6};
    });
    waitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return answer.get();
}

QDBusMessage busCall(QDBusConnection& bus, const QString& path, const QString& interface,
                     const QString& method, const QList<QVariant>& arguments) {
    return callApart(bus, path, interface, method, arguments).reply;
}

// A command of the application object.
TimedReply command(QDBusConnection& bus, const QString& method, const QVariant& argument) {
    return callApart(bus, ScriptingObjects::rootPath(), ScriptingCommands::interfaceName(), method,
                     {argument});
}

bool answeredTrue(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// One more project beside the store's twenty, holding 2,000 tasks.
QString addLargeProject(const QString& dataHome) {
    auto model = LargeStore::openModel(dataHome);
    ObjectContext* view = model->coreDataCoordinator().viewContext();
    auto* project = createNewEntity<Project>(*view);
    project->setValue(u"name"_s, u"Large project"_s);
    for (int t = 0; t < kLargeProjectTasks; ++t) {
        auto* task = createNewEntity<TimedTask>(*view);
        task->setValue(u"name"_s, u"Large task %1"_s.arg(t, 4, 10, QLatin1Char('0')));
        task->setToOne(u"relatedProject"_s, project);
    }
    model->applySortOrder();
    LargeStore::saveOrReport(view);
    return project->uniqueID();
}

// A hook that keeps each run busy for a second.
QString writeSleepingHook(const QString& folder) {
    const QString path = folder + u"/hook"_s;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\nsleep 1\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QVariantMap yearOf2024() {
    return {{u"startDate"_s, u"2024-01-01T00:00:00"_s}, {u"endDate"_s, u"2024-12-31T23:59:59"_s}};
}

QStringList paths(const QVariant& answer) {
    const QList<QDBusObjectPath> list =
        answer.userType() == qMetaTypeId<QDBusArgument>()
            ? qdbus_cast<QList<QDBusObjectPath>>(answer.value<QDBusArgument>())
            : answer.value<QList<QDBusObjectPath>>();
    QStringList result;
    for (const QDBusObjectPath& path : list)
        result.append(path.path());
    return result;
}

// The first fetch after the store has loaded, when no record has been read yet: what a
// script started with the program meets. Registered first so that it runs first.
void BM_FirstGetRecordsForAYear(benchmark::State& state) {
    QDBusConnection bus = caller();
    for (auto _ : state)
        if (!answeredTrue(command(bus, u"GetRecords"_s, yearOf2024()).reply))
            state.SkipWithError("GetRecords failed");
}
BENCHMARK(BM_FirstGetRecordsForAYear)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListTasksOfProject(benchmark::State& state) {
    QDBusConnection bus = caller();
    const QString path =
        ScriptingObjects::rootPath() + u"/projects/"_s + ScriptingPath::escape(g_largeProjectID);
    qsizetype tasks = 0;
    for (auto _ : state) {
        const QDBusMessage reply =
            busCall(bus, path, ScriptingObjects::containerInterface(), u"Elements"_s, {u"tasks"_s});
        if (reply.type() != QDBusMessage::ReplyMessage)
            state.SkipWithError(qPrintable(reply.errorMessage()));
        tasks = paths(reply.arguments().value(0)).size();
    }
    state.counters["tasks"] = double(tasks);
}
BENCHMARK(BM_ListTasksOfProject)->Unit(benchmark::kMillisecond);

// The same list as `gdbus introspect` shows it: the child nodes of the project's tasks.
void BM_IntrospectTasksOfProject(benchmark::State& state) {
    QDBusConnection bus = caller();
    const QString path = ScriptingObjects::rootPath() + u"/projects/"_s +
                         ScriptingPath::escape(g_largeProjectID) + u"/tasks"_s;
    qsizetype nodes = 0;
    for (auto _ : state) {
        const QDBusMessage reply =
            busCall(bus, path, u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s, {});
        if (reply.type() != QDBusMessage::ReplyMessage)
            state.SkipWithError(qPrintable(reply.errorMessage()));
        nodes = reply.arguments().value(0).toString().count(u"<node name="_s);
    }
    state.counters["tasks"] = double(nodes);
}
BENCHMARK(BM_IntrospectTasksOfProject)->Unit(benchmark::kMillisecond);

// The command alone, then the command with the identifiers it leaves read back, as a script
// that goes on to use them does.
void BM_GetRecordsForAYear(benchmark::State& state) {
    QDBusConnection bus = caller();
    const bool readBack = state.range(0) != 0;
    qsizetype records = 0;
    for (auto _ : state) {
        if (!answeredTrue(command(bus, u"GetRecords"_s, yearOf2024()).reply))
            state.SkipWithError("GetRecords failed");
        if (!readBack)
            continue;
        const QDBusMessage reply =
            busCall(bus, ScriptingObjects::rootPath(), u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                    {ScriptingCommands::interfaceName(), u"fetchedTaskRecordIDs"_s});
        if (reply.type() != QDBusMessage::ReplyMessage)
            state.SkipWithError(qPrintable(reply.errorMessage()));
        records = reply.arguments().value(0).value<QDBusVariant>().variant().toStringList().size();
    }
    if (readBack)
        state.counters["records"] = double(records);
}
BENCHMARK(BM_GetRecordsForAYear)->ArgName("readBack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

bool tracking(const QString& taskID) {
    const QList<ATaskRecord*> running = g_world->model().runningRecords(TaskType::timed);
    return std::any_of(running.begin(), running.end(), [&](const ATaskRecord* record) {
        return record->relatedTask()->uniqueID() == taskID;
    });
}

// The time of a start command until its answer, with the hook ("hook":1) or without: the
// tracker has started the timer before it answers. "stopMs" is the same for the stop.
// "hooksRunning" is the most hook runs still going when a start was answered: runs of a
// second each that have not ended show that the timer did not wait for them.
void BM_StartTimerWithHook(benchmark::State& state) {
    QDBusConnection bus = caller();
    std::unique_ptr<HookScript> hook;
    if (state.range(0) != 0) {
        hook = std::make_unique<HookScript>(
            g_hookPath, [&](const QString& message) { state.SkipWithError(qPrintable(message)); });
        if (!hook->setUp(g_world->model(), g_world->timeTracker())) {
            state.SkipWithError("the hook was not set up");
            return;
        }
    }
    const QList<ATask*> tasks = g_world->model().recentTasks(TaskType::timed, 20, 3650);
    int next = 0;
    int hooksRunning = 0;
    double stopMs = 0;
    for (auto _ : state) {
        const QString taskID = tasks.value(next++ % tasks.size())->uniqueID();
        const TimedReply start = command(bus, u"StartTrackerTask"_s, taskID);
        state.SetIterationTime(start.milliseconds / 1e3);
        if (!answeredTrue(start.reply) || !tracking(taskID))
            state.SkipWithError("the timer did not start");
        if (hook)
            hooksRunning = std::max(hooksRunning, hook->running());
        const TimedReply stop = command(bus, u"StopTrackerTask"_s, taskID);
        stopMs += stop.milliseconds;
        if (!answeredTrue(stop.reply) || tracking(taskID))
            state.SkipWithError("the timer did not stop");
        Clock::advanceForTesting(120);
    }
    state.counters["stopMs"] = benchmark::Counter(stopMs, benchmark::Counter::kAvgIterations);
    state.counters["hooksRunning"] = double(hooksRunning);
    if (hook)
        waitFor([&] { return hook->running() == 0; });
}
BENCHMARK(BM_StartTimerWithHook)
    ->ArgName("hook")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    QProcess daemon;
    if (!startPrivateSessionBus(daemon))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir large;
    QTemporaryDir hookFolder;
    Clock::setNowForTesting(LargeStore::kLast.addSecs(3600));
    LargeStore::build(large.path());
    g_largeProjectID = addLargeProject(large.path());
    g_hookPath = writeSleepingHook(hookFolder.path());
    // Without a menu-bar helper beside the bench, showing one would start it anew on every
    // change, forking this large process in the middle of the calls measured. The settings
    // are first set up as a first start would, which would otherwise undo the choice.
    UserDefaults defaults(large.filePath(u"defaults.ini"_s));
    LocalPreferences(defaults).resetToDefaults();
    defaults.set(LocalPreferences::key(u"showDockAndOrMenuBar"_s), LocalPreferences::dockOnly);
    {
        // LargeStore::build points the data and settings folders at the store.
        World world(std::make_unique<World::Builder>(defaults));
        world.loadStores({});
        waitFor([&] { return world.isInitialized(); });
        ScriptingService service(QDBusConnection::sessionBus());
        service.registerObject();
        service.setWorld(&world);
        QDBusConnection::sessionBus().interface()->registerService(kName);
        g_world = &world;

        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_world = nullptr;
    }
    daemon.kill();
    daemon.waitForFinished();
    return 0;
}
