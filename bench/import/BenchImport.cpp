// Importing a backup of the large store (200,000 records) into that store (budget: a merge
// under 10 s): merging it, where every record is found by its identifier and compared, and
// replacing the data with it, where everything is deleted and inserted again in one save.

#include "LargeStore.h"

#include "app/Classes/import/Velt3BackupImporter.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/preferences/BackupDaemon.h"
#include "app/Classes/shell/World.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectStore.h"
#include "Plinth/Clock.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

namespace {

// Built once, on first use.
QString largeStore() {
    static QTemporaryDir* folder = [] {
        auto* made = new QTemporaryDir;
        Clock::setNowForTesting(LargeStore::kLast.addSecs(3600));
        LargeStore::build(made->path());
        return made;
    }();
    return folder->path();
}

void importBackup(benchmark::State& state, bool replace) {
    const QString home = largeStore();
    qputenv("XDG_DATA_HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", home.toUtf8());
    World world(std::make_unique<World::Builder>(UserDefaults(home + QStringLiteral("/defaults.ini"))));
    bool loaded = false;
    world.loadStores([&] { loaded = true; });
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    world.backupDaemon().waitForBackup();
    const QString backup = home + QStringLiteral("/import.data");
    if (!world.model().coreDataCoordinator().viewContext()->store().copyTo(backup)) {
        state.SkipWithError("no backup");
        return;
    }
    for (auto _ : state) {
        auto importer = std::make_shared<Velt3BackupImporter>(backup, world.model(), world.syncController());
        if (importer->prepareImportData()) {
            state.SkipWithError("the backup was refused");
            return;
        }
        std::weak_ptr<Velt3BackupImporter> running = importer;
        importer->startImport(replace);
        importer.reset();
        while (!running.expired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

void mergeBackup(benchmark::State& state) {
    importBackup(state, false);
}
BENCHMARK(mergeBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void replaceWithBackup(benchmark::State& state) {
    importBackup(state, true);
}
BENCHMARK(replaceWithBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
