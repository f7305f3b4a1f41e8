// The Velt3 program from its start to a shown and responsive main window: on a store of
// 200,000 records made here, on an empty store, and on an empty store at the first launch
// on a device (when the per-device defaults are written). Each start is a new process on an
// X server and a session bus of the bench's own; the window counts as responsive once the
// program answers a call on its bus name. The counter is the process's peak memory.

#include "LargeStore.h"
#include "PrivateBus.h"
#include "ProcessMemory.h"
#include "ProgramEnvironment.h"

#include "support/XServer.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <cstdio>

namespace {

const QString kBusName = QStringLiteral("example.velt.Velt3-macOS");

XServer* g_server = nullptr;
QTemporaryDir* g_large = nullptr;
QTemporaryDir* g_empty = nullptr;

bool answers() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(kBusName, QStringLiteral("/example/velt/Velt3"),
                                       QStringLiteral("example.velt.Velt3.Application"),
                                       QStringLiteral("Activate")),
        QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool mainWindowShown() {
    for (const auto& [name, frame] : g_server->viewableWindows())
        if (name.startsWith(QStringLiteral("Projects")))
            return true;
    return false;
}

// Starts the program on the data and settings of `home`; answers the seconds to a shown,
// responsive window (negative when it never came) and the peak memory then.
std::pair<double, double> startOnce(const QString& home) {
    QProcess program;
    program.setProcessEnvironment(programEnvironment(g_server->display(), home));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(VELT3_EXECUTABLE), {});
    program.waitForStarted();
    while (!mainWindowShown() && clock.elapsed() < 30000 && program.state() == QProcess::Running)
        QThread::usleep(500);
    const double seconds = answers() ? double(clock.nsecsElapsed()) / 1e9 : -1.0;
    const double memory = ProcessMemory::peak(program.processId());
    // Ended as a session ends it: the store of running timers would otherwise ask first.
    program.terminate();
    if (!program.waitForFinished(20000))
        program.kill();
    return {seconds, memory};
}

void startToWindow(benchmark::State& state, QTemporaryDir** home, bool firstLaunch) {
    // A launch before the timed ones, as a returning user's.
    if (!firstLaunch)
        startOnce((*home)->path());
    double memory = 0;
    for (auto _ : state) {
        if (firstLaunch)
            QDir((*home)->filePath(QStringLiteral("config"))).removeRecursively();
        const auto [seconds, peak] = startOnce((*home)->path());
        if (seconds < 0) {
            state.SkipWithError("the main window did not come");
            return;
        }
        state.SetIterationTime(seconds);
        memory = std::max(memory, peak);
    }
    state.counters["peakMemoryMB"] = memory;
}

} // namespace

BENCHMARK_CAPTURE(startToWindow, store200000Records, &g_large, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(startToWindow, emptyStore, &g_empty, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(startToWindow, emptyStoreFirstLaunch, &g_empty, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
    QProcess bus;
    if (!startPrivateSessionBus(bus))
        return 1;
    QCoreApplication app(argc, argv);
    XServer server;
    if (!server.isRunning()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    g_server = &server;
    QTemporaryDir large;
    QTemporaryDir empty;
    g_large = &large;
    g_empty = &empty;
    LargeStore::build(large.filePath(QStringLiteral("data")));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bus.terminate();
    bus.waitForFinished();
    return 0;
}
