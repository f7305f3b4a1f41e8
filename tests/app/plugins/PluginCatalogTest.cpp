#include "app/Classes/plugins/PluginCatalog.h"
#include "app/Classes/plugins/PluginManager.h"

#include "app/team/TeamClientFixture.h"
#include "PluginTestSupport.h"

#include <QtCore/QJsonArray>
#include <QtCore/QProcess>

namespace {

using namespace PluginTestSupport;
using Reply = TestTeamServer::Reply;

QByteArray manifestText(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray pluginsReply(const QJsonArray& plugins) {
    return QJsonDocument(QJsonObject{{"plugins", plugins}}).toJson();
}

class PluginCatalogTest : public TeamClientFixture {};

struct ListCase {
    const char* sentence;
    int status;
    QByteArray body;
    QStringList ids;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.sentence;
}

class PluginCatalogLists : public PluginCatalogTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(PluginCatalogLists, theListKeepsTheManifestsThatDecodeInReplyOrder) {
    server.script("GET /v1/plugins", {Reply{GetParam().status, GetParam().body}});
    std::optional<QStringList> ids;
    PluginCatalog::fetchPlugins(*client, [&](const QList<PluginDefinition>& plugins) {
        QStringList received;
        for (const PluginDefinition& plugin : plugins) {
            received << plugin.id;
            EXPECT_FALSE(plugin.installedFolder);
        }
        ids = received;
    });
    EXPECT_EQ(await(ids), GetParam().ids);
}

QJsonObject withoutScriptName() {
    QJsonObject object = manifest("b");
    object.remove("scriptName");
    return object;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluginCatalogLists,
    ::testing::Values(
        ListCase{"an invalid manifest between two is dropped",
                 200,
                 pluginsReply({QString::fromUtf8(manifestText(manifest("a"))),
                               QString::fromUtf8(manifestText(withoutScriptName())),
                               QString::fromUtf8(manifestText(manifest("c")))}),
                 {"a", "c"}},
        ListCase{"objects instead of manifest texts give none", 200, pluginsReply({manifest("a")}), {}},
        ListCase{"a page that is no JSON gives none", 200, "<html>maintenance</html>", {}},
        ListCase{"a server error gives none", 500, R"j({"error":"down"})j", {}}));

TEST_F(PluginCatalogTest, oneManifestsFlagFollowsTheStatusAndOnlyTheFirstEntryCounts) {
    struct Case {
        const char* sentence;
        int status;
        QByteArray body;
        bool success;
        bool definition;
    };
    const QList<Case> cases = {
        {"404 without a body", 404, "", false, false},
        {"200 with an invalid first entry", 200,
         pluginsReply({"{}", QString::fromUtf8(manifestText(manifest("x")))}), true, false},
        {"200 with a valid entry", 200, pluginsReply({QString::fromUtf8(manifestText(manifest("x")))}), true,
         true},
        {"200 with text that is no JSON", 200, "not json", true, false},
    };
    for (const Case& c : cases) {
        server.script("GET /v1/plugins/x", {Reply{c.status, c.body}});
        std::optional<std::pair<bool, bool>> answer;
        PluginCatalog::fetchPlugin(*client, "x",
                                   [&](bool success, const std::optional<PluginDefinition>& plugin) {
                                       answer = std::pair{success, plugin.has_value()};
                                   });
        EXPECT_EQ(await(answer), std::pair(c.success, c.definition)) << c.sentence;
    }
}

TEST_F(PluginCatalogTest, anIdStaysOneSegmentOfThePath) {
    server.script("GET /v1/plugin/a%2F..%2Fteam", {Reply{200, R"j({"zip":"UEs="})j"}});
    std::optional<std::optional<QString>> archive;
    PluginCatalog::fetchPluginArchive(*client, "a/../team",
                                      [&](const std::optional<QString>& zip) { archive = zip; });
    EXPECT_EQ(await(archive), std::optional<QString>("UEs="));
    EXPECT_EQ(server.requests("GET /v1/plugin/a%2F..%2Fteam").size(), 1);
}

class PluginInstallTest : public PluginCatalogTest {
protected:
    void SetUp() override {
        PluginCatalogTest::SetUp();
        pluginFolder = QDir(dataHome.path()).filePath("plugins");
        catalogue = *PluginDefinition::decode(manifestText(manifest("demo", "2.0")), &error);
    }

    QByteArray package() {
        const QString path = QDir(dataHome.path()).filePath("demo.zip");
        QProcess python;
        python.start("python3", {"-c",
                                 "import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                 "z.writestr('demo/plugin.json', sys.argv[2])\n"
                                 "z.writestr('demo/main.js', 'function exportData() {}')\n"
                                 "z.close()\n",
                                 path, manifestText(manifest("demo", "2.0"))});
        EXPECT_TRUE(python.waitForFinished(30000));
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    std::optional<std::optional<QString>> install(const std::function<bool(const QString&)>& confirm) {
        std::optional<std::optional<QString>> result;
        PluginManager(pluginFolder, client.get())
            .install(catalogue, confirm, [&](const std::optional<QString>& failure) { result = failure; });
        return result.has_value() ? result : std::optional(await(result));
    }

    QString error;
    QString pluginFolder;
    PluginDefinition catalogue;
};

TEST_F(PluginInstallTest, installsOnlyAfterAConfirmationNamingTheAuthor) {
    server.script(
        "GET /v1/plugin/demo",
        {Reply{200,
               QJsonDocument(QJsonObject{{"zip", QString::fromLatin1(package().toBase64())}}).toJson()}});
    QString asked;
    const auto refused = install([&](const QString& question) {
        asked = question;
        return false;
    });
    EXPECT_TRUE(asked.contains("Ada Lovelace")) << asked.toStdString();
    EXPECT_TRUE(refused.value());
    EXPECT_TRUE(server.requests("GET /v1/plugin/demo").isEmpty())
        << "nothing is fetched before the user agrees";

    const auto accepted = install([](const QString&) { return true; });
    EXPECT_FALSE(accepted.value()) << accepted->value_or("").toStdString();
    const auto plugins = PluginManager(pluginFolder, nullptr).loadPlugins();
    ASSERT_EQ(plugins.size(), 1);
    EXPECT_EQ(plugins.first().version, "2.0");
}

TEST_F(PluginInstallTest, aReplyWithoutAValidArchiveChangesNothing) {
    installPlugin(pluginFolder, "demo", manifest("demo", "1.0"));
    for (const QByteArray& body : QList<QByteArray>{R"j({"zip":12})j", R"j({"zip":"***"})j", "<html>", ""}) {
        server.script("GET /v1/plugin/demo", {Reply{200, body}});
        EXPECT_TRUE(install([](const QString&) { return true; }).value()) << body.toStdString();
        EXPECT_EQ(PluginManager(pluginFolder, nullptr).loadPlugins().value(0).version, "1.0")
            << body.toStdString();
    }
}

TEST_F(PluginInstallTest, aPlainHttpServerElsewhereIsNotAskedForPackages) {
    client = std::make_unique<APIClient>(
        "http://example.com/", model.get(), session.get(),
        std::make_unique<OAuth2Handler>(QStringLiteral("velt3_client"), QString(), "http://example.com/"));
    bool asked = false;
    const auto result = install([&](const QString&) { return asked = true; });
    EXPECT_FALSE(asked);
    EXPECT_EQ(result.value(), localized("PluginInstallInsecureServer"));
}

} // namespace
