// Installing a plug-in package of 5 MB (budget: under 0.5 s): every entry checked, unpacked
// beside the plug-ins, its manifest read and the folder swapped in for the installed copy.

#include "app/Classes/plugins/PluginManager.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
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

} // namespace
