// The preferences on the large store (200,000 records): the preferences window from its
// making to shown with every pane built (budget: under 300 ms), and a backup of the store
// (under 2 s) during which the main thread never stalls for more than 50 ms: the counter
// "stall_ms" is the longest gap between the turns of a 5 ms timer while the backup runs.

#include "LargeStore.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/preferences/BackupDaemon.h"
#include "app/Classes/preferences/PreferencesViewController.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/shell/WorldServices.h"

#include "EventWait.h"
#include "LoadedWorld.h"
#include "Plinth/Clock.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtGui/QWindow>

#include <algorithm>

namespace {

void backup(benchmark::State& state) {
    const std::unique_ptr<DataModel> model = LargeStore::openModel(LargeStore::sharedFolder());
    BackupDaemon daemon(*model);
    double longestStall = 0;
    for (auto _ : state) {
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        qint64 lastTurn = clock.elapsed();
        QTimer ticks;
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longestStall = std::max(longestStall, double(now - lastTurn));
            lastTurn = now;
        });
        ticks.start();
        daemon.backupNow([&](const std::optional<QString>& written) {
            done = true;
            if (!written)
                state.SkipWithError("the backup was not written");
        });
        runEventsUntil([&] { return done; });
        ticks.stop();
        state.PauseTiming();
        for (const QString& path : daemon.backupFileURLs())
            QFile::remove(path);
        Clock::setNowForTesting(Clock::now().addSecs(1));
        state.ResumeTiming();
    }
    state.counters["stall_ms"] = longestStall;
}
BENCHMARK(backup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void openWindow(benchmark::State& state) {
    const std::unique_ptr<World> world = loadedWorld(LargeStore::sharedFolder());
    world->backupDaemon().waitForBackup();
    for (auto _ : state) {
        auto* window = new PreferencesViewController(WorldServices::preferences(*world));
        window->show();
        QElapsedTimer shown;
        shown.start();
        runEventsUntil([&] {
            return (window->windowHandle() && window->windowHandle()->isExposed()) || shown.elapsed() >= 5000;
        });
        if (shown.elapsed() >= 5000)
            state.SkipWithError("the window was never shown");
        state.PauseTiming();
        window->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(openWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
