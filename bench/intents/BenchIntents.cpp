// The intents on a store of 200,000 records under 2,000 tasks over eight years, in a world
// as the program runs it: a month of time entries asked in process, 1,000 calls in a row
// through a session bus of the bench's own, and a timer start to its answer, save included.

#include "LargeStore.h"
#include "PrivateBus.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/scripting/intents/IntentHandler.h"
#include "app/Classes/scripting/intents/IntentMap.h"
#include "app/Classes/scripting/intents/IntentsService.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/ThreadArenas.h"
#include "Plinth/Clock.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusPendingCall>
#include <QtWidgets/QApplication>

namespace {

World* g_world = nullptr;
IntentsService* g_service = nullptr;
const QString kName = QStringLiteral("example.velt.Velt3-bench");

// Runs the event loop until `done`.
void waitFor(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

IntentResponse handleInProcess(const QString& intent, const QVariantMap& raw) {
    std::shared_ptr<IntentHandler> handler = IntentMap::handler(intent, *g_world);
    QString error;
    const std::optional<IntentParameters> parameters =
        IntentParameters::parse(handler->parameters(), raw, &error);
    std::optional<IntentResponse> answer;
    handler->handle(*parameters, [&](const IntentResponse& response) { answer = response; });
    waitFor([&] { return answer.has_value(); });
    return *answer;
}

QDBusMessage handleCall(const QString& intent, const QVariantMap& parameters) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kName, IntentsService::objectPath(), IntentsService::interfaceName(), QStringLiteral("Handle"));
    message << intent << parameters;
    return message;
}

void BM_MonthOfTimeEntries(benchmark::State& state) {
    const QVariantMap month{{"from", QStringLiteral("2024-11-01")}, {"to", QStringLiteral("2024-11-30")}};
    qlonglong entries = 0;
    for (auto _ : state)
        entries =
            handleInProcess(QStringLiteral("GetTimeEntries"), month).values.value("totalCount").toLongLong();
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_MonthOfTimeEntries)->Unit(benchmark::kMillisecond);

// One caller after the other, each waiting for its answer: what a script calling the
// command line client in a loop sees, less the client's own start.
void BM_ThousandCallsThroughTheBus(benchmark::State& state) {
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            QDBusPendingCall call = bus.asyncCall(handleCall(QStringLiteral("GetRunningTimeEntries"), {}));
            waitFor([&] { return call.isFinished(); });
            if (call.isError())
                state.SkipWithError(qPrintable(call.error().message()));
        }
    }
}
BENCHMARK(BM_ThousandCallsThroughTheBus)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartTimerToAnswer(benchmark::State& state) {
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    const QList<ATask*> tasks = g_world->model().recentTasks(TaskType::timed, 20, 3650);
    int next = 0;
    for (auto _ : state) {
        const QString taskID = tasks.value(next++ % tasks.size())->uniqueID();
        QDBusPendingCall call = bus.asyncCall(handleCall(QStringLiteral("StartTimer"), {{"taskID", taskID}}));
        waitFor([&] { return call.isFinished(); });
        if (call.isError() || call.reply().arguments().value(0).toInt() != IntentCode::success)
            state.SkipWithError("the timer did not start");
        state.PauseTiming();
        g_world->timeTracker().stopAll(Clock::now());
        Clock::advanceForTesting(120);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartTimerToAnswer)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    limitThreadArenas();
    QProcess daemon;
    if (!startPrivateSessionBus(daemon))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir large;
    Clock::setNowForTesting(LargeStore::kLast.addSecs(3600));
    LargeStore::build(large.path());
    {
        // LargeStore::build points the data and settings folders at the store.
        World world(
            std::make_unique<World::Builder>(UserDefaults(large.filePath(QStringLiteral("defaults.ini")))));
        world.loadStores({});
        waitFor([&] { return world.isInitialized(); });
        IntentsService service(QDBusConnection::sessionBus());
        service.registerObject();
        service.setWorld(&world);
        QDBusConnection::sessionBus().interface()->registerService(kName);
        g_world = &world;
        g_service = &service;

        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_world = nullptr;
        g_service = nullptr;
    }
    daemon.kill();
    daemon.waitForFinished();
    return 0;
}
