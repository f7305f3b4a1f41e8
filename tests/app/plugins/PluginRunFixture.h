#pragma once

#include "app/Classes/plugins/PluginDesktop.h"
#include "app/Classes/plugins/PluginManager.h"

#include "app/model/DataModelFixture.h"
#include "PluginTestSupport.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QTemporaryDir>

// The file panels and browser a script reaches: answers set by the test, requests recorded.
class FakeDesktop : public PluginDesktop {
public:
    std::optional<QString> chooseSaveFile(const QString& fileName) override {
        savePrompts << fileName;
        return saveAnswer;
    }
    std::optional<QString> chooseOpenFile(const QString& title, const QStringList& extensions) override {
        openPrompts << title;
        openExtensions << extensions;
        return openAnswer;
    }
    void openURL(const QUrl& url) override { opened << url; }

    std::optional<QString> saveAnswer;
    std::optional<QString> openAnswer;
    QStringList savePrompts;
    QStringList openPrompts;
    QList<QStringList> openExtensions;
    QList<QUrl> opened;
};

// A data model with a plug-in folder beside it and a manager that runs plug-ins in it.
class PluginRunFixture : public DataModelFixture {
protected:
    void SetUp() override {
        DataModelFixture::SetUp();
        manager = std::make_unique<PluginManager>(pluginFolder.path(), nullptr, model.get());
        manager->setDesktop(desktop);
    }
    void TearDown() override {
        manager.reset();
        DataModelFixture::TearDown();
    }

    // Installs the plug-in `id` with `script` and runs `function` in it; the value its
    // completion got, waited for.
    std::optional<ScriptValue> run(const QByteArray& script,
                                   const QString& function = QStringLiteral("main()"),
                                   const QString& type = QStringLiteral("export"),
                                   const QVariantMap& parameters = {},
                                   const QString& id = QStringLiteral("demo")) {
        QJsonObject manifest = PluginTestSupport::manifest(id);
        manifest["type"] = type;
        PluginTestSupport::installPlugin(pluginFolder.path(), id, manifest, script);
        bool done = false;
        std::optional<ScriptValue> result;
        manager->run(id, function, parameters, {}, [&](const std::optional<ScriptValue>& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(TestSupport::waitUntil([&] { return done; }, 20000));
        return result;
    }

    // Saves the view context, so that scripts see what the test made there.
    void saveAndWait() {
        bool saved = false;
        model->coreDataCoordinator().save([&] { saved = true; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return saved; }));
    }

    template <class T> T* find(const QString& identifier) { return fetch<T>(*view, identifier); }

    QTemporaryDir pluginFolder;
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::unique_ptr<PluginManager> manager;
};
