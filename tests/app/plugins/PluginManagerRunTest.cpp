#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"

#include "PluginRunFixture.h"

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

namespace {

// The texts of the alerts on screen.
QStringList alertTexts() {
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            texts << box->text() + QLatin1Char('|') + box->informativeText();
    }
    return texts;
}

void closeAlerts() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget))
            widget->close();
    }
}

class PluginManagerRun : public PluginRunFixture {
protected:
    void TearDown() override {
        closeAlerts();
        PluginRunFixture::TearDown();
    }
};

TEST_F(PluginManagerRun, theFunctionIsCalledOnALineOfItsOwnAndItsValueHandedBack) {
    const auto result = run("function main() { return 'done'; } // a last line comment");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toString(), QStringLiteral("done"));
}

TEST_F(PluginManagerRun, anUncaughtExceptionShowsTheAlertAndTheRunStillEnds) {
    const auto result = run("function main() { return 1; }", QStringLiteral("missing()"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isUndefined());
    ASSERT_TRUE(TestSupport::waitUntil([] { return !alertTexts().isEmpty(); }));
    const QString alert = alertTexts().join(QLatin1Char('\n'));
    EXPECT_TRUE(alert.contains(QLatin1String("JavaScript Error"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QLatin1String("missing"))) << alert.toStdString();
}

TEST_F(PluginManagerRun, withoutPluginOrScriptTheCompletionGetsNothingAtOnce) {
    bool called = false;
    manager->run(QStringLiteral("nobody"), QStringLiteral("main()"), {}, {},
                 [&](const std::optional<ScriptValue>& result) {
                     called = true;
                     EXPECT_FALSE(result);
                 });
    EXPECT_TRUE(called) << "on the calling thread, before run returns";

    QJsonObject manifest = PluginTestSupport::manifest(QStringLiteral("noscript"));
    manifest["scriptName"] = "absent.js";
    PluginTestSupport::writeFile(QDir(pluginFolder.path()).filePath("noscript/plugin.json"),
                                 QJsonDocument(manifest).toJson());
    called = false;
    manager->run(QStringLiteral("noscript"), QStringLiteral("main()"), {}, {},
                 [&](const std::optional<ScriptValue>& result) { called = !result; });
    EXPECT_TRUE(called);
}

TEST_F(PluginManagerRun, helpersHideParametersOfTheSameName) {
    const auto result =
        run("function main() { return [typeof velt.timeEntries, typeof utils.base64Encode, mine]; }",
            QStringLiteral("main()"), QStringLiteral("export"), {{"velt", 1}, {"utils", 2}, {"mine", 3}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->toVariant().toList(), (QVariantList{"function", "function", 3.0}));
}

TEST_F(PluginManagerRun, beforeRunRunsOnTheScriptsThreadBeforeTheScript) {
    Project* project = model->createProject(SourceType::local);
    project->setValue(QStringLiteral("uniqueID"), QStringLiteral("P"));
    saveAndWait();
    PluginTestSupport::installPlugin(pluginFolder.path(), "demo", PluginTestSupport::manifest(),
                                     "function main() { return Project.fromID('P') === null; }");
    bool done = false;
    bool emptied = false;
    const QThread* main = QThread::currentThread();
    bool offMainThread = false;
    manager->run(
        QStringLiteral("demo"), QStringLiteral("main()"), {},
        [&] {
            offMainThread = QThread::currentThread() != main;
            model->deleteAllData();
        },
        [&](const std::optional<ScriptValue>& result) {
            emptied = result && result->toBool();
            done = true;
        });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_TRUE(offMainThread);
    EXPECT_TRUE(emptied);
}

TEST_F(PluginManagerRun, onlyAnImportRepairsTheDataAndBothCleanUp) {
    Project* project = model->createProject(SourceType::local);
    project->setValue(QStringLiteral("uniqueID"), QStringLiteral("P"));
    saveAndWait();
    const auto sortIndexes = [&] {
        QSet<qint64> indexes;
        for (ATask* task : project->sortedTasks(DataFilter::unfiltered()))
            indexes.insert(task->sortIndex());
        return indexes;
    };
    const QByteArray script =
        "function main() { TimedTask.create().project = Project.fromID('P');"
        "TimedTask.create().project = Project.fromID('P'); TimedTask.create('orphan'); }";
    run(script, QStringLiteral("main()"), QStringLiteral("export"));
    EXPECT_EQ(project->sortedTasks(DataFilter::unfiltered()).size(), 2);
    EXPECT_EQ(sortIndexes().size(), 1) << "new tasks keep the sort index they were made with";
    EXPECT_FALSE(find<TimedTask>(QStringLiteral("orphan")));

    run(script, QStringLiteral("main()"), QStringLiteral("import"));
    EXPECT_FALSE(find<TimedTask>(QStringLiteral("orphan")));
    EXPECT_EQ(project->sortedTasks(DataFilter::unfiltered()).size(), 4);
    EXPECT_EQ(sortIndexes().size(), 4) << "the import renumbered the outline";
}

// The run empties the store first, then makes a project and ends as the case says.
TEST_F(PluginManagerRun, anAllOrNothingRunKeepsItsChangesOnlyWhenTheScriptSucceeded) {
    const struct {
        const char* ending;
        bool saved;
        bool replaced;
    } cases[] = {
        {"return true;", true, true},
        {"", true, true},
        {"return false;", false, false},
        {"throw new Error('half done');", false, false},
    };
    for (const auto& c : cases) {
        model->deleteAllData();
        Project* old = model->createProject(SourceType::local);
        old->setValue(QStringLiteral("uniqueID"), QStringLiteral("old"));
        saveAndWait();
        PluginTestSupport::installPlugin(pluginFolder.path(), "demo", PluginTestSupport::manifest(),
                                         QByteArray("function main() { Project.create('new'); ") + c.ending +
                                             " }");
        std::optional<bool> saved;
        manager->runTransaction(
            QStringLiteral("demo"), QStringLiteral("main()"), {}, [&] { model->deleteAllData(); },
            [&](const std::optional<ScriptValue>&, bool stored) { saved = stored; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return saved.has_value(); }, 20000)) << c.ending;
        closeAlerts();
        EXPECT_EQ(*saved, c.saved) << c.ending;
        EXPECT_EQ(find<Project>(QStringLiteral("new")) != nullptr, c.replaced) << c.ending;
        EXPECT_EQ(find<Project>(QStringLiteral("old")) == nullptr, c.replaced) << c.ending;
    }

    bool atOnce = false;
    manager->runTransaction(
        QStringLiteral("absent"), QStringLiteral("main()"), {}, {},
        [&](const std::optional<ScriptValue>& result, bool stored) { atOnce = !result && !stored; });
    EXPECT_TRUE(atOnce);
}

// A replacing run whose script asks for its file: the old data goes only with a chosen file
// and a callback that succeeded, in the callback's save, after the script's first part;
// without a chosen file the run stores nothing.
TEST_F(PluginManagerRun, aRunThatAsksForAFileReplacesOnlyWhenItsFileWasChosenAndRead) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("import.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new");
    file.close();
    const struct {
        const char* name;
        bool chosen;
        const char* callbackEnding;
        const char* runEnding;
        bool saved;
        bool replaced;
    } cases[] = {
        {"chosen", true, "", "", true, true},
        {"cancelled", false, "", "", false, false},
        {"callback threw", true, "throw new Error('bad file');", "", false, false},
        {"callback answered false", true, "return false;", "", false, false},
        {"run answered false", true, "", "return false;", false, false},
    };
    for (const auto& c : cases) {
        model->deleteAllData();
        Project* old = model->createProject(SourceType::local);
        old->setValue(QStringLiteral("uniqueID"), QStringLiteral("old"));
        saveAndWait();
        desktop->openAnswer = c.chosen ? std::optional<QString>(path) : std::nullopt;
        PluginTestSupport::installPlugin(
            pluginFolder.path(), "demo", PluginTestSupport::manifest(),
            QByteArray("function main() { velt.selectFile('Import', ['txt'], function(text) {"
                       " if (text) Project.create(text); ") +
                c.callbackEnding + " }); " + c.runEnding + " }");
        std::optional<bool> saved;
        manager->runTransaction(
            QStringLiteral("demo"), QStringLiteral("main()"), {}, [&] { model->deleteAllData(); },
            [&](const std::optional<ScriptValue>&, bool stored) { saved = stored; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return saved.has_value(); }, 20000)) << c.name;
        EXPECT_EQ(*saved, c.saved) << c.name;
        EXPECT_EQ(find<Project>(QStringLiteral("old")) == nullptr, c.replaced) << c.name;
        EXPECT_EQ(find<Project>(QStringLiteral("new")) != nullptr, c.replaced) << c.name;
    }
}

// The script finds or makes a project and makes a category before it asks for its file; its
// callback files a task under that project and puts the project in that category. A
// cancelled panel still calls the callback, on the same objects; a replacing run then stores
// nothing.
TEST_F(PluginManagerRun, aFileCallbackWorksOnTheObjectsTheScriptFoundAndMadeBeforeItAsked) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("import.txt"));
    ASSERT_TRUE(TestSupport::writeFile(path, "Imported"));
    PluginTestSupport::installPlugin(
        pluginFolder.path(), "demo", PluginTestSupport::manifest(),
        "function main() { var p = Project.fromID('old') || Project.create('new');"
        " var c = Category.create('C');"
        " velt.selectFile('Import', ['txt'], function(text) {"
        " var t = TimedTask.create('T'); t.name = text || 'Imported'; t.project = p; p.category = c; }); }");
    const struct {
        const char* name;
        bool replacing;
        bool chosen;
        const char* project;
    } cases[] = {{"adding", false, true, "old"},
                 {"replacing", true, true, "new"},
                 {"adding, cancelled", false, false, "old"},
                 {"replacing, cancelled", true, false, nullptr}};
    for (const auto& c : cases) {
        desktop->openAnswer = c.chosen ? std::optional<QString>(path) : std::nullopt;
        model->deleteAllData();
        Project* old = model->createProject(SourceType::local);
        old->setValue(QStringLiteral("uniqueID"), QStringLiteral("old"));
        saveAndWait();
        std::optional<bool> saved;
        manager->runTransaction(QStringLiteral("demo"), QStringLiteral("main()"), {},
                                c.replacing ? std::function<void()>([&] { model->deleteAllData(); })
                                            : std::function<void()>(),
                                [&](const std::optional<ScriptValue>&, bool stored) { saved = stored; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return saved.has_value(); }, 20000)) << c.name;
        EXPECT_EQ(*saved, c.project != nullptr) << c.name;
        if (!c.project) {
            EXPECT_FALSE(find<TimedTask>(QStringLiteral("T"))) << c.name;
            EXPECT_TRUE(find<Project>(QStringLiteral("old"))) << c.name;
            continue;
        }
        TimedTask* task = find<TimedTask>(QStringLiteral("T"));
        ASSERT_TRUE(task) << c.name;
        EXPECT_EQ(task->name(), QStringLiteral("Imported")) << c.name;
        ASSERT_TRUE(task->relatedProject()) << c.name;
        EXPECT_EQ(task->relatedProject()->uniqueID(), QLatin1String(c.project)) << c.name;
        ASSERT_TRUE(task->relatedProject()->relatedCategory()) << c.name;
        EXPECT_EQ(task->relatedProject()->relatedCategory()->uniqueID(), QStringLiteral("C")) << c.name;
        EXPECT_EQ(find<Project>(QStringLiteral("old")) == nullptr, c.replacing) << c.name;
    }
}

} // namespace
