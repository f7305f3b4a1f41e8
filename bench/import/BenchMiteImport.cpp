// Importing a mite export of 100,000 time entries (budget: under 2.5 s and 300 MB) into an
// empty store: reading and checking the whole XML file, then every customer, project, task
// and record written in one save. Its "peakMB" is the resident peak from its own start; it
// runs first of the import benchmarks, before anything else has left memory behind.

#include "app/Classes/import/MiteImporter.h"
#include "app/Classes/shell/World.h"

#include "ImportRun.h"
#include "LoadedWorld.h"
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

constexpr int kEntries = 100000;

// 20 customers with 5 projects each, 10 services used in every project.
QByteArray miteExport() {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<account>\n";
    for (int customer = 0; customer < 20; ++customer)
        xml += "<customer><id>c" + QByteArray::number(customer) + "</id><name>Customer " +
               QByteArray::number(customer) + "</name></customer>\n";
    for (int project = 0; project < 100; ++project)
        xml += "<project><id>p" + QByteArray::number(project) + "</id><name>Project " +
               QByteArray::number(project) + "</name><customer-id>c" + QByteArray::number(project % 20) +
               "</customer-id><active-hourly-rate>hourly_rate</active-hourly-rate><hourly-rate>8000</"
               "hourly-rate>"
               "</project>\n";
    for (int service = 0; service < 10; ++service)
        xml += "<service><id>s" + QByteArray::number(service) + "</id><name>Service " +
               QByteArray::number(service) + "</name><hourly-rate>7550</hourly-rate></service>\n";
    for (int entry = 0; entry < kEntries; ++entry) {
        const QByteArray day = QDate(2020, 1, 1).addDays(entry % 1500).toString(Qt::ISODate).toLatin1();
        xml += "<time-entry><id>e" + QByteArray::number(entry) + "</id><project-id>p" +
               QByteArray::number(entry % 100) + "</project-id><service-id>s" +
               QByteArray::number(entry % 10) + "</service-id><date-at>" + day + "</date-at><created-at>" +
               day + "T09:41:27+01:00</created-at><minutes>" + QByteArray::number(15 + entry % 240) +
               "</minutes><note>Entry " + QByteArray::number(entry) + " &amp; more</note></time-entry>\n";
    }
    return xml + "</account>\n";
}

void importMiteExport(benchmark::State& state) {
    waitForBackgroundContexts();
    ProcessMemory::resetPeak();
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("mite.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(miteExport()) < 0) {
        state.SkipWithError("no export");
        return;
    }
    file.close();
    const std::unique_ptr<World> world = loadedWorld(home.path());
    for (auto _ : state) {
        auto importer = std::make_shared<MiteImporter>(path, world->model(), world->syncController());
        if (importer->prepareImportData()) {
            state.SkipWithError("the export was refused");
            return;
        }
        runImport(std::move(importer), true);
    }
    state.counters["peakMB"] = ProcessMemory::peak();
}
BENCHMARK(importMiteExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
