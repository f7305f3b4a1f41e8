#include "app/Classes/plugins/PluginDefinition.h"
#include "app/Classes/plugins/PluginManager.h"

#include "PluginTestSupport.h"

#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace PluginTestSupport;

struct ManifestCase {
    const char* sentence;
    std::function<void(QJsonObject&)> change;
    bool valid;
};

void PrintTo(const ManifestCase& c, std::ostream* os) {
    *os << c.sentence;
}

class PluginManifests : public ::testing::TestWithParam<ManifestCase> {
protected:
    void SetUp() override {
        FileErrorLogger::configureWithLogURL(logs.path());
        FileErrorLogger::setEnabled(true);
    }
    void TearDown() override { FileErrorLogger::resetForTesting(); }

    QTemporaryDir logs;
    QTemporaryDir plugins;
};

TEST_P(PluginManifests, aManifestDecodesOrIsLeftOutOfTheListingWithOneLogLine) {
    QJsonObject object = manifest();
    GetParam().change(object);
    installPlugin(plugins.path(), "one", object);

    QString error;
    const auto decoded = PluginDefinition::decode(QJsonDocument(object).toJson(), &error);
    const QList<PluginDefinition> listed = PluginManager::loadPlugins(plugins.path(), std::nullopt);

    EXPECT_EQ(decoded.has_value(), GetParam().valid) << error.toStdString();
    if (GetParam().valid) {
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed.first().installedFolder, QDir(plugins.path()).filePath("one"));
        EXPECT_TRUE(logLines(logs.path()).isEmpty());
    } else {
        EXPECT_TRUE(listed.isEmpty());
        const QStringList lines = logLines(logs.path());
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().contains("parsePlugins")) << lines.first().toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluginManifests,
    ::testing::Values(
        ManifestCase{"a complete manifest without isBuiltIn and icon is valid", [](QJsonObject&) {}, true},
        ManifestCase{"null in the optional keys is valid",
                     [](QJsonObject& o) {
                         o["icon"] = QJsonValue::Null;
                         o["isBuiltIn"] = QJsonValue::Null;
                     },
                     true},
        ManifestCase{"an icon on the web is valid",
                     [](QJsonObject& o) { o["icon"] = "https://example.com/i.png"; }, true},
        ManifestCase{"an icon file in the plug-in's folder is valid",
                     [](QJsonObject& o) { o["icon"] = "icon.png"; }, true},
        ManifestCase{"an import plug-in is valid", [](QJsonObject& o) { o["type"] = "import"; }, true},
        ManifestCase{"without scriptPreview it is invalid, also for import",
                     [](QJsonObject& o) {
                         o["type"] = "import";
                         o.remove("scriptPreview");
                     },
                     false},
        ManifestCase{"null in a required key is invalid",
                     [](QJsonObject& o) { o["author"] = QJsonValue::Null; }, false},
        ManifestCase{"a version given as a number is invalid", [](QJsonObject& o) { o["version"] = 1.2; },
                     false},
        ManifestCase{"the type Export with a capital E is invalid",
                     [](QJsonObject& o) { o["type"] = "Export"; }, false},
        ManifestCase{"isBuiltIn given as a text is invalid", [](QJsonObject& o) { o["isBuiltIn"] = "true"; },
                     false},
        ManifestCase{"an empty authorUrl is invalid", [](QJsonObject& o) { o["authorUrl"] = ""; }, false},
        ManifestCase{"an authorUrl that does not parse is invalid",
                     [](QJsonObject& o) { o["authorUrl"] = "http://exa mple.com/%zz"; }, false},
        ManifestCase{"a script outside the folder is invalid",
                     [](QJsonObject& o) { o["scriptName"] = "../main.js"; }, false},
        ManifestCase{"a form file in a sub-folder is invalid",
                     [](QJsonObject& o) { o["formName"] = "a/form.json"; }, false},
        ManifestCase{"an absolute localisation file is invalid",
                     [](QJsonObject& o) { o["localizationName"] = "/etc/passwd"; }, false},
        ManifestCase{"an icon path outside the folder is invalid",
                     [](QJsonObject& o) { o["icon"] = "../../secret.png"; }, false},
        ManifestCase{"an icon from the local disc is invalid",
                     [](QJsonObject& o) { o["icon"] = "file:///home/ada/.ssh/id_rsa"; }, false}));

TEST(PluginManagerListing, onlyImmediateFoldersWithAManifestAreListedAndFilteredByType) {
    QTemporaryDir plugins;
    installPlugin(plugins.path(), "export", manifest("e"));
    QJsonObject import = manifest("i");
    import["type"] = "import";
    installPlugin(plugins.path(), "import", import);
    installPlugin(plugins.path(), ".hidden", manifest("hidden"));
    installPlugin(QDir(plugins.path()).filePath("deep"), "nested", manifest("nested"));
    writeFile(QDir(plugins.path()).filePath("plugin.json"), QJsonDocument(manifest("loose")).toJson());

    QStringList all;
    for (const PluginDefinition& plugin : PluginManager::loadPlugins(plugins.path(), std::nullopt))
        all << plugin.id;
    all.sort();
    EXPECT_EQ(all, QStringList({"e", "i"}));
    const auto imports = PluginManager::loadPlugins(plugins.path(), PluginDefinition::PluginType::importType);
    ASSERT_EQ(imports.size(), 1);
    EXPECT_EQ(imports.first().id, "i");
    EXPECT_TRUE(PluginManager::loadPlugins(QDir(plugins.path()).filePath("missing"), std::nullopt).isEmpty());
}

struct LanguageCase {
    const char* sentence;
    const char* locale;
    const char* texts;
    const char* expectedName;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.sentence;
}

class PluginLanguages : public ::testing::TestWithParam<LanguageCase> {
protected:
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    QTemporaryDir folder;
};

TEST_P(PluginLanguages, theNameComesFromTheLanguagesTableElseEnglishElseUnchanged) {
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
    writeFile(QDir(folder.path()).filePath("texts.json"), GetParam().texts);
    QString error;
    auto plugin = PluginDefinition::decode(QJsonDocument(manifest()).toJson(), &error);
    ASSERT_TRUE(plugin);
    plugin->installedFolder = folder.path();

    EXPECT_EQ(plugin->localizedName(), QString::fromUtf8(GetParam().expectedName));
    EXPECT_EQ(plugin->localizedSummary(), "PluginSummary") << "a text that is no key stays as it is";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluginLanguages,
    ::testing::Values(
        LanguageCase{"German under a German locale", "de_DE",
                     R"j({"en":{"PluginName":"Export"},"de":{"PluginName":"Ausfuhr"}})j", "Ausfuhr"},
        LanguageCase{"English under a French locale", "fr_FR",
                     R"j({"en":{"PluginName":"Export"},"fr":{"PluginName":"Exporter"}})j", "Export"},
        LanguageCase{"English under a locale without language", "C",
                     R"j({"en":{"PluginName":"Export"},"de":{"PluginName":"Ausfuhr"}})j", "Export"},
        LanguageCase{"English when German is missing", "de_AT", R"j({"en":{"PluginName":"Export"}})j",
                     "Export"},
        LanguageCase{"English when the German table holds a number", "de_DE",
                     R"j({"en":{"PluginName":"Export"},"de":{"PluginName":"Ausfuhr","count":3}})j", "Export"},
        LanguageCase{"the key when no table is usable", "de_DE", R"j({"en":{"PluginName":1}})j",
                     "PluginName"},
        LanguageCase{"the key when the file is no JSON object", "en_GB", R"j(["PluginName"])j",
                     "PluginName"}));

TEST(PluginDefinitionFiles, aCatalogueDefinitionHasNoScriptNoTextsAndNoForm) {
    QString error;
    const auto plugin = PluginDefinition::decode(QJsonDocument(manifest()).toJson(), &error);
    ASSERT_TRUE(plugin);
    EXPECT_FALSE(plugin->scriptContent());
    EXPECT_TRUE(plugin->localizedStrings("en").isEmpty());
    EXPECT_EQ(plugin->localizedName(), "PluginName");
    EXPECT_TRUE(plugin->resolvedFormElements().isEmpty());
}

TEST(PluginDefinitionFiles, theScriptIsReadAsUtf8FromTheFolder) {
    QTemporaryDir plugins;
    installPlugin(plugins.path(), "one", manifest(), "// Grüße\nfunction exportData() {}");
    const auto listed = PluginManager::loadPlugins(plugins.path(), std::nullopt);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().scriptContent(), QStringLiteral("// Grüße\nfunction exportData() {}"));
}

struct VersionCase {
    const char* left;
    const char* right;
    int order;
};

class PluginVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(PluginVersions, runsOfDigitsCompareByValueAndBothWaysAgree) {
    const QString left = QString::fromLatin1(GetParam().left);
    const QString right = QString::fromLatin1(GetParam().right);
    EXPECT_EQ(compareVersions(left, right), GetParam().order)
        << GetParam().left << " vs " << GetParam().right;
    EXPECT_EQ(compareVersions(right, left), -GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Table, PluginVersions,
                         ::testing::Values(VersionCase{"3.10", "3.9", 1}, VersionCase{"3.2", "3.2.1", -1},
                                           VersionCase{"3.2", "3.2", 0}, VersionCase{"3.02", "3.2", 0},
                                           VersionCase{"10.0", "9.9.9", 1}, VersionCase{"0.0.0", "0.1", -1},
                                           VersionCase{"3.1b", "3.1a", 1},
                                           VersionCase{"3.99999999999999999999", "3.100000000000000000000",
                                                       -1}));

TEST(PluginCompatibility, anApplicationOlderThanTheMinimumIsIncompatible) {
    PluginDefinition plugin;
    plugin.veltMinVersion = "3.9";
    EXPECT_TRUE(plugin.isCompatible("3.10.1"));
    EXPECT_TRUE(plugin.isCompatible("3.9"));
    plugin.veltMinVersion = "3.10";
    EXPECT_FALSE(plugin.isCompatible("3.9"));
    EXPECT_FALSE(plugin.isCompatible("0.0.0"));
}

TEST(PluginCompatibility, anyDifferentCatalogueVersionIsAnUpdate) {
    PluginDefinition installed;
    installed.version = "1.2";
    PluginDefinition catalogue;
    for (const char* version : {"1.2.0", "1.1", "2.0"}) {
        catalogue.version = version;
        EXPECT_TRUE(installed.hasUpdate(catalogue)) << version;
    }
    catalogue.version = "1.2";
    EXPECT_FALSE(installed.hasUpdate(catalogue));
}

} // namespace
