// Installing a plug-in package of 5 MB (budget: under 0.5 s): every entry checked, unpacked
// beside the plug-ins, its manifest read and the folder swapped in for the installed copy.
// An export script over 10,000 records read through `velt.timeEntries` (budget: under 1.5 s)
// and a run that only makes the engine with all its objects (budget: under 20 ms), each from
// the call to the completion, save and clean-up included.

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/plugins/PluginManager.h"

#include "LargeStore.h"

#include "EventWait.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

namespace {

// A plug-in with a 5 MB script of random data, stored as it is, and a manifest; made once.
QByteArray package() {
    static const QByteArray bytes = [] {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath("demo.zip");
        const QJsonObject manifest{{"veltMinVersion", "3.0"},
                                   {"type", "export"},
                                   {"id", "demo"},
                                   {"name", "Demo"},
                                   {"summary", "Demo"},
                                   {"author", "Ada"},
                                   {"authorUrl", "https://example.com"},
                                   {"version", "1.0"},
                                   {"scriptName", "main.js"},
                                   {"scriptMain", "x()"},
                                   {"scriptPreview", "y()"},
                                   {"formName", "form.json"},
                                   {"localizationName", "texts.json"}};
        QProcess python;
        python.start("python3", {"-c",
                                 "import sys, os, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                 "z.writestr('demo/plugin.json', sys.argv[2])\n"
                                 "for i in range(50):\n"
                                 "    z.writestr('demo/data%d.bin' % i, os.urandom(100 * 1024))\n"
                                 "z.close()\n",
                                 path, QJsonDocument(manifest).toJson()});
        python.waitForFinished(60000);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    return bytes;
}

void installFiveMegabytePackage(benchmark::State& state) {
    const QByteArray archive = package();
    QTemporaryDir root;
    const PluginManager manager(QDir(root.path()).filePath("plugins"), nullptr);
    for (auto _ : state) {
        if (const auto error = manager.installArchive(archive, "demo")) {
            state.SkipWithError(error->toStdString().c_str());
            break;
        }
    }
    state.counters["package_bytes"] = static_cast<double>(archive.size());
}
BENCHMARK(installFiveMegabytePackage)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kExportRecords = 10000;

// A store of 10,000 finished time records in January 2024 under 100 tasks, and an export
// plug-in whose script writes a CSV line per entry.
class ScriptStore {
public:
    ScriptStore() {
        model = LargeStore::openModel(root.path());
        ObjectContext* view = model->coreDataCoordinator().viewContext();
        auto* project = createNewEntity<Project>(*view);
        project->setValue(QStringLiteral("name"), QStringLiteral("Project"));
        QList<TimedTask*> tasks;
        for (int t = 0; t < 100; ++t) {
            auto* task = createNewEntity<TimedTask>(*view);
            task->setValue(QStringLiteral("name"), QStringLiteral("Task %1").arg(t));
            task->setToOne(QStringLiteral("relatedProject"), project);
            tasks.append(task);
        }
        const QDateTime first(QDate(2024, 1, 1), QTime(8, 0));
        for (int i = 0; i < kExportRecords; ++i) {
            auto* record = createNewEntity<TimedTaskRecord>(*view);
            const QDateTime start = first.addSecs(i * 240);
            record->writeSilently([&] {
                record->setValue(QStringLiteral("timeStart"), start);
                record->setValue(QStringLiteral("timeEnd"), start.addSecs(120));
                record->setValue(QStringLiteral("note"), QStringLiteral("Item %1").arg(i));
            });
            record->setToOne(QStringLiteral("relatedTask"), tasks[i % tasks.size()]);
        }
        LargeStore::saveOrReport(view);

        const QString plugins = QDir(root.path()).filePath(QStringLiteral("plugins"));
        QDir().mkpath(QDir(plugins).filePath(QStringLiteral("csv")));
        const QJsonObject manifest{{"veltMinVersion", "3.0"},
                                   {"type", "export"},
                                   {"id", "csv"},
                                   {"name", "CSV"},
                                   {"summary", "CSV"},
                                   {"author", "Ada"},
                                   {"authorUrl", "https://example.com"},
                                   {"version", "1.0"},
                                   {"scriptName", "main.js"},
                                   {"scriptMain", "run()"},
                                   {"scriptPreview", "run()"},
                                   {"formName", "form.json"},
                                   {"localizationName", "texts.json"}};
        write(QDir(plugins).filePath(QStringLiteral("csv/plugin.json")), QJsonDocument(manifest).toJson());
        write(QDir(plugins).filePath(QStringLiteral("csv/main.js")),
              "function exportAll() {\n"
              "  var lines = ['id;task;start;minutes;sum'];\n"
              "  velt.timeEntries(new Date(2024, 0, 1), new Date(2024, 11, 31)).forEach(function (e) {\n"
              "    lines.push([e.id, e.task, e.start, e.duration, e.sum].join(';'));\n"
              "  });\n"
              "  return lines.length;\n"
              "}\n");
        manager = std::make_unique<PluginManager>(plugins, nullptr, model.get());
    }

    // The run's value, waited for on the event loop.
    double run(const QString& function) {
        bool done = false;
        double value = -1;
        manager->run(QStringLiteral("csv"), function, {}, {}, [&](const std::optional<ScriptValue>& result) {
            value = result ? result->toNumber() : -1;
            done = true;
        });
        runEventsUntil([&] { return done; });
        return value;
    }

    QTemporaryDir root;
    std::unique_ptr<DataModel> model;
    std::unique_ptr<PluginManager> manager;

private:
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
};

void exportScriptOverTenThousandRecords(benchmark::State& state) {
    ScriptStore store;
    for (auto _ : state) {
        if (store.run(QStringLiteral("exportAll()")) != kExportRecords + 1) {
            state.SkipWithError("the script did not see every record");
            break;
        }
    }
    state.counters["records"] = kExportRecords;
}
BENCHMARK(exportScriptOverTenThousandRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

void freshEngineWithAllObjects(benchmark::State& state) {
    ScriptStore store;
    for (auto _ : state) {
        if (store.run(QStringLiteral("typeof velt + typeof TimeEntry.create === 'objectfunction' ? 1 : 0")) !=
            1) {
            state.SkipWithError("the objects were not there");
            break;
        }
    }
}
BENCHMARK(freshEngineWithAllObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
