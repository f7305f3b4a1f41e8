#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/preferences/PluginCell.h"
#include "app/Classes/preferences/PreferencesPluginsViewController.h"

#include "app/plugins/PluginTestSupport.h"
#include "app/team/TeamClientFixture.h"
#include "VellumWidgets/LargerButton.h"

#include <QtCore/QJsonArray>
#include <QtCore/QProcess>
#include <QtWidgets/QLabel>

namespace {

using namespace PluginTestSupport;
using Reply = TestTeamServer::Reply;

QJsonObject entry(const QString& id, const QString& version, const QString& author = "Ada Lovelace") {
    QJsonObject manifest = PluginTestSupport::manifest(id, version);
    manifest.insert("author", author);
    return manifest;
}

QByteArray catalogue(const QList<QJsonObject>& entries) {
    QJsonArray texts;
    for (const QJsonObject& each : entries)
        texts.append(QString::fromUtf8(QJsonDocument(each).toJson(QJsonDocument::Compact)));
    return QJsonDocument(QJsonObject{{"plugins", texts}}).toJson();
}

} // namespace

// The pane over the test's catalogue and a plug-in folder of its own; the desktop's opened
// addresses and the install questions are recorded.
class PreferencesPluginsTest : public TeamClientFixture {
protected:
    void SetUp() override {
        TeamClientFixture::SetUp();
        pluginFolder = dataHome.filePath("plugins");
    }
    void TearDown() override {
        pane.reset();
        TeamClientFixture::TearDown();
    }
    void open(const QList<QJsonObject>& entries) {
        server.script("GET /v1/plugins", {Reply{200, catalogue(entries)}});
        pane = std::make_unique<PreferencesPluginsViewController>(PreferencesPluginsViewController::Services{
            PluginManager(pluginFolder, client.get()), *client, QStringLiteral("3.2.1"),
            [this](const QString& question) {
                questions << question;
                return true;
            },
            [this](const QUrl& url) { opened << url; }});
        QWidget* view = ScreenView::widget(*pane);
        view->show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return pane->loadingSpinner()->isHidden(); }, 20000));
        QCoreApplication::processEvents();
    }
    PluginCell* cell(int row) const {
        return dynamic_cast<PluginCell*>(pane->tableViewView()->viewAtRow(row));
    }
    // The install-or-update button's title, "(off)" after it when disabled, and whether the
    // remove button is enabled.
    QString buttons(int row) const {
        const PluginCell* shown = cell(row);
        if (!shown)
            return "no row";
        return shown->updateButton()->text() + (shown->updateButton()->isEnabled() ? "" : " (off)") +
               (shown->removeButton()->isEnabled() ? " / remove" : "");
    }

    QString pluginFolder;
    std::unique_ptr<PreferencesPluginsViewController> pane;
    QStringList questions;
    QList<QUrl> opened;
};

TEST_F(PreferencesPluginsTest, eachRowOffersWhatItsInstalledCopyCalls) {
    installPlugin(pluginFolder, "same", entry("same", "1.0"));
    installPlugin(pluginFolder, "other", entry("other", "1.0"));
    QJsonObject needsNewer = entry("newer", "1.0");
    needsNewer.insert("veltMinVersion", "3.10");
    installPlugin(pluginFolder, "by-hand", entry("by-hand", "1.0"));
    open({entry("same", "1.0"), entry("other", "1.0.0"), needsNewer});

    EXPECT_EQ(pane->tableViewView()->dataList().size(), 3);
    EXPECT_EQ(buttons(0), localized("PluginInstalledButton") + " (off) / remove");
    EXPECT_EQ(buttons(1), localized("PluginUpdateButton").arg("1.0.0") + " / remove");
    EXPECT_EQ(buttons(2), localized("PluginInstallButton"));
    EXPECT_EQ(cell(0)->badges(),
              (QStringList{localized("PluginTypeExport"), localized("PluginIsCompatible")}));
    EXPECT_EQ(cell(2)->badges(),
              (QStringList{localized("PluginTypeExport"), localized("PluginIsIncompatible")}));
    // One author among the entries: no author lines.
    EXPECT_TRUE(cell(0)->authorLabel()->isHidden());
    EXPECT_TRUE(cell(0)->iconView()->isHidden());
}

TEST_F(PreferencesPluginsTest, theInstalledCopysMinimumVersionDecidesAndTwoAuthorsShowTheirLines) {
    QJsonObject installed = entry("demo", "1.0");
    installed.insert("veltMinVersion", "3.10");
    installPlugin(pluginFolder, "demo", installed);
    open({entry("demo", "1.1"), entry("else", "1.0", "Bo")});
    EXPECT_EQ(cell(0)->badges().value(1), localized("PluginIsIncompatible"));
    EXPECT_FALSE(cell(0)->authorLabel()->isHidden());
    EXPECT_TRUE(cell(0)->authorLabel()->text().contains("https://example.com/ada"));
}

TEST_F(PreferencesPluginsTest, aBuiltInEntryOpensItsAuthorsPageAndDownloadsNothing) {
    QJsonObject builtIn = entry("builtin", "1.0");
    builtIn.insert("isBuiltIn", true);
    open({builtIn});
    EXPECT_EQ(buttons(0), localized("PluginInstructionsButton"));
    cell(0)->installClicked();
    TestSupport::spinFor(200);
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.com/ada")});
    EXPECT_TRUE(server.requests("GET /v1/plugin/builtin").isEmpty());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(PreferencesPluginsTest, installingAndRemovingTurnTheRowsButtons) {
    QTemporaryDir work;
    const QString zip = work.filePath("demo.zip");
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                             "z.writestr('demo/plugin.json', sys.argv[2])\n"
                             "z.writestr('demo/main.js', 'function exportData() {}')\n"
                             "z.close()\n",
                             zip, QJsonDocument(entry("demo", "2.0")).toJson()});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0);
    server.script(
        "GET /v1/plugin/demo",
        {Reply{200,
               QJsonDocument(QJsonObject{{"zip", QString::fromLatin1(TestSupport::readFile(zip).toBase64())}})
                   .toJson()}});
    open({entry("demo", "2.0")});

    cell(0)->installClicked();
    EXPECT_TRUE(cell(0)->updateButton()->showProgress());
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return buttons(0).startsWith(localized("PluginInstalledButton")); }, 20000));
    EXPECT_FALSE(cell(0)->updateButton()->showProgress());
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(pane->installedPlugins().size(), 1);

    cell(0)->uninstallClicked();
    EXPECT_EQ(buttons(0), localized("PluginInstallButton"));
    EXPECT_TRUE(pane->installedPlugins().isEmpty());
}

TEST_F(PreferencesPluginsTest, aPackageThatIsNoArchiveKeepsTheInstalledCopyAndSaysWhy) {
    installPlugin(pluginFolder, "demo", entry("demo", "1.0"));
    server.script("GET /v1/plugin/demo", {Reply{200, R"({"zip": "bm90IGEgemlw"})"}});
    open({entry("demo", "2.0")});
    cell(0)->installClicked();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !pane->messageLabel()->isHidden(); }, 20000));
    EXPECT_EQ(pane->messageLabel()->text(), localized("PluginPackageNotZip"));
    EXPECT_EQ(buttons(0), localized("PluginUpdateButton").arg("2.0") + " / remove");
}

TEST_F(PreferencesPluginsTest, anUnreadableCatalogueListsNothing) {
    server.script("GET /v1/plugins", {Reply{500, "<html>down</html>"}});
    pane = std::make_unique<PreferencesPluginsViewController>(PreferencesPluginsViewController::Services{
        PluginManager(pluginFolder, client.get()), *client, QStringLiteral("3.2.1"), nullptr, nullptr});
    ScreenView::widget(*pane)->show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pane->loadingSpinner()->isHidden(); }, 20000));
    EXPECT_TRUE(pane->tableViewView()->dataList().isEmpty());
}
