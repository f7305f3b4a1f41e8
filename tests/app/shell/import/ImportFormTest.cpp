#include "../../plugins/PluginTestSupport.h"
#include "ImportFixture.h"

#include "app/Classes/export/ExportFormServices.h"
#include "app/Classes/import/CSVImporter.h"
#include "app/Classes/import/ImportForm.h"
#include "app/Classes/import/TimingsImporter.h"
#include "app/Classes/plugins/PluginManager.h"

#include "Plinth/Localization.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <algorithm>

// The import form on a started world, with a plug-in folder of the test's own.
class ImportFormTest : public ImportFixture {
protected:
    std::unique_ptr<ImportForm> makeForm() {
        const PluginManager plugins(pluginFolder(), nullptr, &model());
        auto form = std::make_unique<ImportForm>(
            model(), world->syncController(), world->analyticsTracker(), HeadlessFormViewFactory::shared(),
            PluginFormServices{ExportFormServices{model(), world->recordsFilterModel(), nullptr, nullptr,
                                                  HeadlessFormViewFactory::shared()},
                               plugins,
                               nullptr,
                               std::make_shared<PluginManager>(plugins),
                               {},
                               QStringLiteral("3.2.1")});
        form->addObserver(
            &receiver, [this](EventProtocol*, const QVariant&) { ++closed; }, Form::Event::close);
        form->addObserver(
            &receiver, [this](EventProtocol*, const QVariant& data) { links.append(data.toUrl()); },
            Form::Event::showLink);
        return form;
    }
    QString pluginFolder() const { return home.filePath(QStringLiteral("plugins")); }
    // The plug-in `id` of `type`, named through its English texts, whose main function is
    // "importData()" in `script` and whose form has a text field "account" and then `more`.
    void installPlugin(const QString& id, const QByteArray& script = "function importData() { return true; }",
                       const QString& type = QStringLiteral("import"), const QJsonArray& more = {}) {
        QJsonObject manifest = PluginTestSupport::manifest(id);
        manifest["type"] = type;
        manifest["name"] = "Name";
        manifest["scriptMain"] = "importData()";
        PluginTestSupport::installPlugin(pluginFolder(), id, manifest, script);
        const QDir folder(QDir(pluginFolder()).filePath(id));
        QJsonArray elements{
            QJsonObject{{"id", "account"}, {"type", "text"}, {"name", "Account"}, {"value", "Imported"}}};
        for (const QJsonValue& element : more)
            elements.append(element);
        PluginTestSupport::writeFile(folder.filePath(QStringLiteral("form.json")),
                                     QJsonDocument(elements).toJson());
        PluginTestSupport::writeFile(
            folder.filePath(QStringLiteral("texts.json")),
            QJsonDocument(QJsonObject{{"en", QJsonObject{{"Name", id.toUpper()}}}}).toJson());
    }
    static void choose(FormElementDropDown& input, const QString& value) {
        const QList<FormItem> items = input.items();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (!items.at(i).isSeparator() && items.at(i).value() == value)
                return dynamic_cast<FormDropDownCore&>(input).choose(i);
        ADD_FAILURE() << "no entry " << value.toStdString();
    }
    // The entries' values, a separator as "-".
    static QStringList entries(const FormElementDropDown& input) {
        QStringList values;
        for (const FormItem& item : input.items())
            values.append(item.isSeparator() ? QStringLiteral("-") : item.value());
        return values;
    }
    // Clicks the import button and waits until the plug-in's run has ended.
    void importThroughPlugin(ImportForm& form) {
        dynamic_cast<FormButtonCore&>(form.importButton()).click();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form.importButton().showProgress(); }, 20000));
        TestSupport::spinFor(100);
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget))
                delete widget;
        ImportFixture::TearDown();
    }
    // The title and the message of each alert on screen, "|" between them.
    static QStringList alertTexts() {
        QStringList texts;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                texts << box->text() + QLatin1Char('|') + box->informativeText();
        return texts;
    }
    int closed = 0;
    QList<QUrl> links;
};

TEST_F(ImportFormTest, offersTheImportersThereAreAndExplainsTheChosenOperation) {
    const auto form = makeForm();
    EXPECT_EQ(entries(form->importFromInput()).mid(0, 6),
              (QStringList{"csv", "velt1", "velt2", "velt3", "timings", "mite"}));
    EXPECT_EQ(model().localPreferences().importDocumentType(), QStringLiteral("csv"));
    EXPECT_EQ(form->elements().last().get(), &form->importButton());
    EXPECT_EQ(form->defaultButton().get(), &form->importButton());

    dynamic_cast<FormDropDownCore&>(form->importFromInput()).choose(3);
    EXPECT_EQ(model().localPreferences().importDocumentType(), QStringLiteral("velt3"));
    const QString explanation =
        localized(QStringLiteral("ImportInformativeTextVelt3")) + QStringLiteral("\n\n");
    const struct {
        qsizetype operation;
        QString warningKey;
    } cases[] = {{1, QStringLiteral("ImportWarningReplaceData")},
                 {0, QStringLiteral("ImportWarningMergeData")}};
    for (const auto& c : cases) {
        dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(c.operation);
        EXPECT_EQ(form->importInformativeText().value(), explanation + localized(c.warningKey))
            << c.operation;
    }
}

TEST_F(ImportFormTest, replacingThroughTheFormImportsTheChosenBackupAndCloses) {
    Project* kept = model().createProject(SourceType::local);
    kept->setValue(QStringLiteral("name"), QStringLiteral("In the backup"));
    const QString path = backup(QStringLiteral("chosen.data"));
    Project* later = model().createProject(SourceType::local);
    later->setValue(QStringLiteral("name"), QStringLiteral("Made later"));
    save();
    world->analyticsTracker().setTrackingEnabled(true);

    model().localPreferences().setImportDocumentType(QStringLiteral("velt3"));
    const auto form = makeForm();
    form->setFileChooser([&](bool) { return std::optional(path); });
    dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(1);
    dynamic_cast<FormButtonCore&>(form->importButton()).click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closed == 1; }, 20000));
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("In the backup")});
    EXPECT_TRUE(sent.contains(QStringLiteral("macOS/import/velt3")));
    TestSupport::spinFor(50);
    EXPECT_TRUE(alertTexts().isEmpty());
}

TEST_F(ImportFormTest, onlyTheTimingsImportAsksForAFileOrAFolderAndImportsTheChosenPackage) {
    const QString package = home.filePath(QStringLiteral("Timings.timingsbackup"));
    ASSERT_TRUE(QDir().mkpath(package));
    ASSERT_TRUE(
        TestSupport::writeFile(TimingsImporter::logPath(package),
                               R"([{"i":[{"uid":"p-1","entity":"Project","a":{"name":"From Timings"}}]})"));
    const auto form = makeForm();
    QMap<QString, bool> askedForFolders;
    form->setFileChooser([&](bool foldersToo) -> std::optional<QString> {
        askedForFolders.insert(*form->importFromInput().selectedValue(), foldersToo);
        return std::nullopt;
    });
    const QStringList kinds{"csv", "velt1", "velt2", "velt3", "timings", "mite"};
    for (const QString& kind : kinds) {
        choose(form->importFromInput(), kind);
        dynamic_cast<FormButtonCore&>(form->importButton()).click();
    }
    EXPECT_EQ(askedForFolders, (QMap<QString, bool>{{"csv", false},
                                                    {"velt1", false},
                                                    {"velt2", false},
                                                    {"velt3", false},
                                                    {"timings", true},
                                                    {"mite", false}}));

    choose(form->importFromInput(), QStringLiteral("timings"));
    form->setFileChooser([&](bool) { return std::optional(package); });
    dynamic_cast<FormButtonCore&>(form->importButton()).click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closed == 1; }, 20000));
    EXPECT_TRUE(projectNames().contains(QStringLiteral("From Timings")))
        << projectNames().join(", ").toStdString();
    TestSupport::spinFor(50);
    EXPECT_TRUE(alertTexts().isEmpty());
}

TEST_F(ImportFormTest, aFileThatIsNoBackupIsRefusedInAnAlertAndACancelledChoiceDoesNothing) {
    const QString text = home.filePath(QStringLiteral("notes.data"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a store");
    file.close();
    model().localPreferences().setImportDocumentType(QStringLiteral("velt2"));
    const auto form = makeForm();
    const struct {
        const char* sentence;
        std::optional<QString> path;
        QStringList alerts;
    } cases[] = {
        {"cancelled", std::nullopt, {}},
        {"no backup",
         text,
         {localized(QStringLiteral("ImportFailedMessage")) + QStringLiteral("|") +
          localized(QStringLiteral("BackupImportNotABackup")) + QStringLiteral(" (notes.data)")}},
    };
    for (const auto& c : cases) {
        form->setFileChooser([&](bool) { return c.path; });
        dynamic_cast<FormButtonCore&>(form->importButton()).click();
        TestSupport::spinFor(50);
        EXPECT_EQ(alertTexts(), c.alerts) << c.sentence;
        EXPECT_TRUE(form->noticeElements().isEmpty()) << c.sentence;
    }
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(ImportFormTest, anImportThatFailsOnceStartedEndsWithItsReasonInAnAlertAndKeepsTheData) {
    makeTask(QStringLiteral("Kept"), QStringLiteral("Work"));
    save();
    const QString broken = home.filePath(QStringLiteral("mite.xml"));
    ASSERT_TRUE(TestSupport::writeFile(broken, "<?xml version=\"1.0\"?><account><customer><id>1</id>"));
    model().localPreferences().setImportDocumentType(QStringLiteral("mite"));
    const auto form = makeForm();
    form->setFileChooser([&](bool) { return std::optional(broken); });
    dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(1);
    dynamic_cast<FormButtonCore&>(form->importButton()).click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !done.isEmpty(); }, 20000));
    EXPECT_EQ(syncFinished, 1) << "the spinner stops";
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !alertTexts().isEmpty(); }));
    const QStringList alerts = alertTexts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(
        alerts.first().startsWith(localized(QStringLiteral("ImportFailedMessage")) + QStringLiteral("|")))
        << alerts.first().toStdString();
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("line 1"))) << alerts.first().toStdString();
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Kept")});
}

TEST_F(ImportFormTest, AChosenCSVFileGoesToTheColumnDialogWhichStartsTheImport) {
    const QString path = home.filePath(QStringLiteral("hours.csv"));
    ASSERT_TRUE(TestSupport::writeFile(path, "project,date\nWeb,2024-03-18\n"));
    world->analyticsTracker().setTrackingEnabled(true);
    const auto form = makeForm();
    std::shared_ptr<CSVImporter> handed;
    std::optional<bool> replacing;
    std::function<void()> ended;
    form->setFileChooser([&](bool) { return std::optional(path); });
    form->setCSVDialogPresenter(
        [&](const std::shared_ptr<CSVImporter>& importer, bool replace, std::function<void()> importEnded) {
            handed = importer;
            replacing = replace;
            ended = std::move(importEnded);
        });
    dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(1);
    dynamic_cast<FormButtonCore&>(form->importButton()).click();
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->csvData(), QStringLiteral("project,date\nWeb,2024-03-18\n"));
    EXPECT_EQ(replacing, true);
    EXPECT_TRUE(sent.contains(QStringLiteral("macOS/import/csv")));
    EXPECT_TRUE(done.isEmpty()) << "the dialog starts the import, not the form";
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(ended);
    ended();
    EXPECT_EQ(closed, 1) << "the form closes when the dialog's import has ended";
}

TEST_F(ImportFormTest, offersTheImportPluginsBetweenSeparatorsAndLastTheWayToInstallMore) {
    const QStringList builtIn{"csv", "velt1", "velt2", "velt3", "timings", "mite", "-"};
    const struct {
        const char* sentence;
        QStringList installed;
        QStringList following;
    } cases[] = {
        {"none installed", {}, {""}},
        {"two import plug-ins and an export one", {"alpha", "beta"}, {"alpha", "beta", "-", ""}},
    };
    for (const auto& c : cases) {
        QDir(pluginFolder()).removeRecursively();
        for (const QString& id : c.installed)
            installPlugin(id);
        installPlugin(QStringLiteral("exporter"), "function importData() {}", QStringLiteral("export"));
        const auto form = makeForm();
        // The plug-ins come in the folder's order.
        QStringList shown = entries(form->importFromInput());
        std::sort(shown.begin() + builtIn.size(), shown.begin() + builtIn.size() + c.installed.size());
        EXPECT_EQ(shown, builtIn + c.following) << c.sentence;
        QStringList names;
        for (const FormItem& item : form->importFromInput().items().mid(builtIn.size()))
            names.append(item.name());
        EXPECT_EQ(names.last(), localized(QStringLiteral("PluginInstallMorePlugins"))) << c.sentence;
        for (const QString& id : c.installed)
            EXPECT_TRUE(names.contains(id.toUpper())) << "the plug-in's own text for its name";
    }
}

TEST_F(ImportFormTest, theInstallMoreEntryOpensThePluginPreferencesAndClosesWithoutStoringAType) {
    model().localPreferences().setImportDocumentType(QStringLiteral("mite"));
    const auto form = makeForm();
    dynamic_cast<FormDropDownCore&>(form->importFromInput())
        .choose(form->importFromInput().numberOfItems() - 1);
    EXPECT_EQ(links, QList<QUrl>{QUrl(QStringLiteral("velt://preferences/plugins"))});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(model().localPreferences().importDocumentType(), QStringLiteral("mite"));
    EXPECT_FALSE(form->pluginForm());
}

TEST_F(ImportFormTest, aChosenPluginShowsItsElementsAboveTheButtonUntilABuiltInKindIsChosen) {
    installPlugin(QStringLiteral("alpha"));
    const auto form = makeForm();
    const QList<std::shared_ptr<FormElement>> builtIn = form->elements();
    ASSERT_EQ(builtIn.size(), 5);
    dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(1);
    choose(form->importFromInput(), QStringLiteral("alpha"));
    EXPECT_EQ(model().localPreferences().importDocumentType(), QStringLiteral("alpha"));
    EXPECT_EQ(form->importInformativeText().value(), localized(QStringLiteral("ImportWarningReplaceData")))
        << "only the warning, without blank lines before it";

    const auto expectPluginElements = [&](const char* sentence) {
        ASSERT_TRUE(form->pluginForm()) << sentence;
        const QList<std::shared_ptr<FormElement>> plugin = form->pluginForm()->elements();
        ASSERT_FALSE(plugin.isEmpty());
        EXPECT_EQ(form->elements(), builtIn.mid(0, 4) + plugin + builtIn.mid(4)) << sentence;
        EXPECT_TRUE(
            form->elements().contains(form->pluginForm()->pluginFormElement(QStringLiteral("account"))))
            << sentence;
    };
    expectPluginElements("chosen");
    // A rebuild of the plug-in's form makes new elements; they take the old ones' place.
    form->pluginForm()->buildFormElements();
    expectPluginElements("rebuilt");

    const struct {
        Form::Event event;
        QVariant data;
    } forwarded[] = {
        {Form::Event::showLink, QUrl(QStringLiteral("https://example.com/help"))},
        {Form::Event::presentForm, QStringLiteral("a popover")},
    };
    for (const auto& c : forwarded) {
        QVariantList received;
        form->addObserver(
            &receiver, [&](EventProtocol*, const QVariant& data) { received.append(data); }, c.event);
        form->pluginForm()->performAction(c.event, c.data);
        EXPECT_EQ(received, QVariantList{c.data}) << int(c.event);
        form->removeObserver(&receiver, c.event);
    }

    choose(form->importFromInput(), QStringLiteral("timings"));
    EXPECT_FALSE(form->pluginForm());
    EXPECT_EQ(form->elements(), builtIn);
    EXPECT_EQ(model().localPreferences().importDocumentType(), QStringLiteral("timings"));
}

TEST_F(ImportFormTest, aStoredPluginReopensOnItAndOneNoLongerInstalledOnCSV) {
    installPlugin(QStringLiteral("alpha"));
    const struct {
        QString stored;
        QString opened;
        bool pluginForm;
    } cases[] = {{"alpha", "alpha", true}, {"gone", "csv", false}};
    for (const auto& c : cases) {
        model().localPreferences().setImportDocumentType(c.stored);
        const auto form = makeForm();
        EXPECT_EQ(form->importFromInput().selectedValue(), c.opened) << c.stored.toStdString();
        EXPECT_EQ(form->pluginForm() != nullptr, c.pluginForm) << c.stored.toStdString();
        EXPECT_EQ(form->elements().last().get(), &form->importButton());
    }
}

// The script names its project after the form's "account" field, then fails or not.
TEST_F(ImportFormTest, aPluginImportStoresItsDataAndReplacesOnlyWhenTheScriptSucceeded) {
    const struct {
        const char* sentence;
        const char* ending;
        qsizetype operation;
        QStringList projects;
    } cases[] = {
        {"added", "return true;", 0, {"Imported", "Kept"}},
        {"replaced", "return 'done';", 1, {"Imported"}},
        {"thrown after making a project", "throw new Error('no file');", 1, {"Kept"}},
        {"answered false", "return false;", 1, {"Kept"}},
    };
    world->analyticsTracker().setTrackingEnabled(true);
    for (const auto& c : cases) {
        model().deleteAllData();
        Project* kept = model().createProject(SourceType::local);
        kept->setValue(QStringLiteral("name"), QStringLiteral("Kept"));
        save();
        installPlugin(QStringLiteral("alpha"), QByteArray("function importData() {"
                                                          " Project.create('p').name = formValue.account; ") +
                                                   c.ending + " }");
        model().localPreferences().setImportDocumentType(QStringLiteral("alpha"));
        sent.clear();
        const auto form = makeForm();
        dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(c.operation);
        importThroughPlugin(*form);
        EXPECT_EQ(projectNames(), c.projects) << c.sentence;
        EXPECT_TRUE(sent.contains(QStringLiteral("macOS/import/plugin/alpha"))) << c.sentence;
        EXPECT_EQ(closed, 0) << "a plug-in import leaves the form open";
    }
}

TEST_F(ImportFormTest, aPluginUninstalledAfterItWasChosenImportsNothing) {
    makeTask(QStringLiteral("Kept"), QStringLiteral("Work"));
    save();
    installPlugin(QStringLiteral("alpha"), "function importData() { Project.create('p').name = 'New'; }");
    model().localPreferences().setImportDocumentType(QStringLiteral("alpha"));
    world->analyticsTracker().setTrackingEnabled(true);
    const auto form = makeForm();
    ASSERT_TRUE(form->pluginForm());
    dynamic_cast<FormDropDownCore&>(form->importOperationInput()).choose(1);
    PluginManager(pluginFolder(), nullptr).uninstall(QStringLiteral("alpha"));
    dynamic_cast<FormButtonCore&>(form->importButton()).click();
    EXPECT_FALSE(form->importButton().showProgress());
    TestSupport::spinFor(300);
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Kept")});
    EXPECT_FALSE(sent.contains(QStringLiteral("macOS/import/plugin/alpha")));
    EXPECT_EQ(closed, 0);
}

TEST_F(ImportFormTest, appearingAgainShowsThePluginsTaskSelectionAsItIsNow) {
    installPlugin(QStringLiteral("alpha"), "function importData() {}", QStringLiteral("import"),
                  QJsonArray{QJsonObject{{"id", "tasks"}, {"type", "tasks"}, {"name", "Tasks"}}});
    model().localPreferences().setImportDocumentType(QStringLiteral("alpha"));
    const auto form = makeForm();
    ASSERT_TRUE(form->pluginForm());
    auto tasks = std::dynamic_pointer_cast<FormElementButton>(
        form->pluginForm()->pluginFormElement(QStringLiteral("tasks")));
    ASSERT_TRUE(tasks);
    ASSERT_TRUE(form->elements().contains(tasks));
    EXPECT_EQ(tasks->title(), localized(QStringLiteral("FormTaskSelectionSelectedAllTasks")));
    world->recordsFilterModel().setSelectedTaskIDs(QStringList{"t-1", "t-2"});
    form->viewWillAppear();
    EXPECT_EQ(tasks->title(), localized(QStringLiteral("FormTaskSelectionSelectedTasks")).arg(2));
}
