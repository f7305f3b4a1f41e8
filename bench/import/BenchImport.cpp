// Importing a backup of the large store (200,000 records) into that store (budget: a merge
// under 10 s): merging it, where every record is found by its identifier and compared, and
// replacing the data with it, where everything is deleted and inserted again in one save.
// Importing a CSV file of 100,000 rows in the export's layout (budget: under 2.5 s with the
// save, peak memory under 300 MB). Its "peakMB" is the resident peak from its own start; it
// runs before the backup benchmarks, as what they leave behind in the process would count too.

#include "LargeStore.h"
#include "ProcessMemory.h"

#include "app/Classes/export/CSVExporter.h"
#include "app/Classes/import/CSVImporter.h"
#include "app/Classes/import/Velt3BackupImporter.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/preferences/BackupDaemon.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/shell/World.h"

#include "ImportRun.h"
#include "LoadedWorld.h"
#include "platform/objectstore/ObjectContext.h"
#include "platform/objectstore/ObjectStore.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

// 100,000 time entries over three years of working days, as the CSV export writes them.
QByteArray csvFile(const WorldFormatter& formatter) {
    QString text = CSVExporter::columnNames().join(QLatin1Char(','));
    const QDateTime first(QDate(2022, 1, 3), QTime(8, 0));
    for (int i = 0; i < 100000; ++i) {
        const QDateTime start = first.addDays(i / 90).addSecs((i % 90) * 360);
        const QDateTime end = start.addSecs(300);
        const QString projectName = QStringLiteral("Project %1").arg(i % 20);
        const QString taskName = QStringLiteral("Task %1").arg(i % 7);
        text += QStringLiteral("\ntimed,Office,") + projectName + QLatin1Char(',') + taskName +
                QStringLiteral(",,") + QString::number(start.toSecsSinceEpoch()) + QLatin1Char(',') +
                QString::number(end.toSecsSinceEpoch()) + QLatin1Char(',') + start.toString(Qt::ISODate) +
                QLatin1Char(',') + end.toString(Qt::ISODate) + QLatin1Char(',') +
                formatter.date->string(start) + QLatin1Char(',') + formatter.time->string(start) +
                QLatin1Char(',') + formatter.time->string(end) +
                QStringLiteral(",5,0,0,90,7.5,1,NEAREST,UNBILLED,\"Entry %1\",").arg(i);
    }
    return text.toUtf8();
}

void importCSV(benchmark::State& state) {
    waitForBackgroundContexts();
    ProcessMemory::resetPeak();
    QTemporaryDir home;
    const std::unique_ptr<World> world = loadedWorld(home.path());
    const QString path = home.filePath(QStringLiteral("import.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csvFile(world->formatter())) < 0) {
        state.SkipWithError("no file");
        return;
    }
    file.close();
    for (auto _ : state) {
        auto importer =
            std::make_shared<CSVImporter>(path, world->model(), world->syncController(), world->formatter());
        importer->setHeaderRow(CSVExporter::columnNames());
        importer->setSkipHeaderRow(true);
        if (importer->prepareImportData()) {
            state.SkipWithError("the file was refused");
            return;
        }
        // The import lets go of its rows once stored: count them before it starts.
        const int rows = int(importer->processedCSVData().size());
        runImport(std::move(importer), true);
        state.counters["rows"] = rows;
    }
    state.counters["peakMB"] = ProcessMemory::peak();
}
// Before the backups: the memory they leave behind in the process would count as its peak.
BENCHMARK(importCSV)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void importBackup(benchmark::State& state, bool replace) {
    waitForBackgroundContexts();
    const QString home = LargeStore::sharedFolder();
    const std::unique_ptr<World> world = loadedWorld(home);
    world->backupDaemon().waitForBackup();
    const QString backup = home + QStringLiteral("/import.data");
    if (!world->model().coreDataCoordinator().viewContext()->store().copyTo(backup)) {
        state.SkipWithError("no backup");
        return;
    }
    for (auto _ : state) {
        auto importer =
            std::make_shared<Velt3BackupImporter>(backup, world->model(), world->syncController());
        if (importer->prepareImportData()) {
            state.SkipWithError("the backup was refused");
            return;
        }
        runImport(std::move(importer), replace);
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
