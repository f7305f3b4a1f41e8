#include "app/Classes/plugins/PluginPackage.h"
#include "app/Classes/plugins/PluginManager.h"

#include "PluginTestSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace PluginTestSupport;

// Packages are made with Python's zipfile, which writes what it is told: hostile names,
// file kinds and sizes included. `case` names what goes into the archive at `path`.
const char* packageMaker = R"py(
import sys, zipfile, json
path, case, manifest = sys.argv[1], sys.argv[2], sys.argv[3]

def entry(name, mode):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = mode << 16
    return info

if case == 'not a zip':
    open(path, 'wb').write(b'this is no archive at all')
    sys.exit(0)
z = zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED)
def plugin(folder='demo'):
    z.writestr(folder + '/plugin.json', manifest)
    z.writestr(folder + '/main.js', 'function exportData() { return 2; }')
if case == 'good':
    plugin()
elif case == 'big':
    import os
    plugin()
    z.writestr(zipfile.ZipInfo('demo/data.bin'), os.urandom(5 * 1024 * 1024), zipfile.ZIP_STORED)
elif case == 'dot dot':
    plugin(); z.writestr('demo/../../x', 'escaped')
elif case == 'absolute':
    plugin(); z.writestr(zipfile.ZipInfo('/tmp/velt-plugin-absolute'), 'escaped')
elif case == 'link':
    plugin(); z.writestr(entry('demo/link', 0o120777), '/etc')
elif case == 'device':
    plugin(); z.writestr(entry('demo/dev', 0o020666), '')
elif case == 'setuid':
    plugin(); z.writestr(entry('demo/run', 0o104755), '#!/bin/sh')
elif case == 'setgid':
    plugin(); z.writestr(entry('demo/run', 0o102755), '#!/bin/sh')
elif case == 'many':
    plugin()
    for i in range(100000):
        z.writestr(zipfile.ZipInfo('demo/f%d' % i), '')
elif case == 'bomb':
    plugin(); z.writestr('demo/bomb', b'\0' * (100 * 1024 * 1024))
elif case == 'duplicate':
    import warnings
    warnings.simplefilter('ignore')
    plugin(); z.writestr('demo/main.js', 'function evil() {}')
elif case == 'bad crc':
    plugin(); z.writestr(zipfile.ZipInfo('demo/data.txt'), 'A' * 64, zipfile.ZIP_STORED)
elif case == 'two folders':
    plugin(); plugin('other')
elif case == 'files at the top':
    z.writestr('plugin.json', manifest)
elif case == 'wrong id':
    plugin()
z.close()
if case == 'bad crc':
    data = open(path, 'rb').read().replace(b'A' * 64, b'B' + b'A' * 63)
    open(path, 'wb').write(data)
)py";

class PluginPackageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        pluginFolder = QDir(root.path()).filePath("plugins");
        installPlugin(pluginFolder, "demo-old", manifest("demo", "1.0"),
                      "function exportData() { return 1; }");
        writeFile(QDir(pluginFolder).filePath("demo-old/dropped.txt"), "only in 1.0");
    }

    QString makePackage(const QString& kind, const QJsonObject& packed = manifest("demo", "2.0")) {
        const QString path = QDir(work.path()).filePath("package.zip");
        QProcess python;
        python.start("python3", {"-c", packageMaker, path, kind, QJsonDocument(packed).toJson()});
        EXPECT_TRUE(python.waitForFinished(120000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return path;
    }

    // The installed plug-in's version and its folder's entries.
    std::pair<QString, QStringList> installed() const {
        const auto plugins = PluginManager::loadPlugins(pluginFolder, std::nullopt);
        if (plugins.size() != 1)
            return {QStringLiteral("%1 plug-ins").arg(plugins.size()), {}};
        return {plugins.first().version, QDir(*plugins.first().installedFolder).entryList(QDir::Files)};
    }

    QTemporaryDir root;
    QTemporaryDir work;
    QString pluginFolder;
};

struct HostileCase {
    const char* kind;
    const char* messageKey;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.kind;
}

class HostilePackages : public PluginPackageFixture, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePackages, areRefusedWholeWithAClearMessageAndTheInstalledCopyStays) {
    const QString package = makePackage(QString::fromLatin1(GetParam().kind));
    QFile::remove("/tmp/velt-plugin-absolute");

    const auto error = PluginPackage::install(package, pluginFolder, QStringLiteral("demo"));

    ASSERT_TRUE(error) << "the package was installed";
    const QString expected = localized(QLatin1String(GetParam().messageKey));
    EXPECT_TRUE(error->startsWith(expected.section(QLatin1String("%1"), 0, 0))) << error->toStdString();
    EXPECT_EQ(installed(),
              std::make_pair(QStringLiteral("1.0"), QStringList({"dropped.txt", "main.js", "plugin.json"})));
    EXPECT_EQ(QDir(pluginFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"demo-old"}))
        << "nothing is left beside the plug-ins";
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"plugins"}));
    EXPECT_FALSE(QFile::exists("/tmp/velt-plugin-absolute"));
}

INSTANTIATE_TEST_SUITE_P(Table, HostilePackages,
                         ::testing::Values(HostileCase{"dot dot", "PluginPackageUnsafeEntry"},
                                           HostileCase{"absolute", "PluginPackageUnsafeEntry"},
                                           HostileCase{"link", "PluginPackageSpecialEntry"},
                                           HostileCase{"device", "PluginPackageSpecialEntry"},
                                           HostileCase{"setuid", "PluginPackageSpecialEntry"},
                                           HostileCase{"setgid", "PluginPackageSpecialEntry"},
                                           HostileCase{"many", "PluginPackageTooManyEntries"},
                                           HostileCase{"bomb", "PluginPackageTooLarge"},
                                           HostileCase{"duplicate", "PluginPackageDuplicateEntry"},
                                           HostileCase{"bad crc", "PluginPackageDamaged"},
                                           HostileCase{"not a zip", "PluginPackageNotZip"},
                                           HostileCase{"empty", "PluginPackageEmpty"},
                                           HostileCase{"two folders", "PluginPackageNoPlugin"},
                                           HostileCase{"files at the top", "PluginPackageNoPlugin"}));

TEST_F(PluginPackageFixture, anUpdateReplacesTheOldFolderSoDroppedFilesDisappear) {
    const auto error = PluginPackage::install(makePackage("good"), pluginFolder, QStringLiteral("demo"));

    ASSERT_FALSE(error) << error->toStdString();
    EXPECT_EQ(installed(), std::make_pair(QStringLiteral("2.0"), QStringList({"main.js", "plugin.json"})));
    EXPECT_EQ(QDir(pluginFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"demo"}));
}

TEST_F(PluginPackageFixture, aPackageOfAnotherPluginOrWithABrokenManifestKeepsTheInstalledCopy) {
    QJsonObject broken = manifest("demo", "2.0");
    broken.remove("scriptName");
    for (const auto& [sentence, packed] :
         {std::pair{"another id", manifest("other", "2.0")}, std::pair{"no scriptName", broken}}) {
        const auto error =
            PluginPackage::install(makePackage("good", packed), pluginFolder, QStringLiteral("demo"));
        EXPECT_TRUE(error) << sentence;
        EXPECT_EQ(installed().first, "1.0") << sentence;
    }
}

TEST_F(PluginPackageFixture, theManagerInstallsFromBytesAndRemovesByIdWhateverTheFolder) {
    QFile file(makePackage("good"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PluginManager manager(pluginFolder, nullptr);

    EXPECT_FALSE(manager.installArchive(file.readAll(), QStringLiteral("demo")));
    EXPECT_EQ(installed().first, "2.0");
    EXPECT_TRUE(manager.installArchive("no zip", QStringLiteral("demo")));
    EXPECT_EQ(installed().first, "2.0");

    manager.uninstall(QStringLiteral("demo"));
    EXPECT_TRUE(manager.loadPlugins().isEmpty());
    EXPECT_TRUE(QDir(pluginFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
