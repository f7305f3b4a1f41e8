#pragma once

#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/plugins/PluginForm.h"
#include "app/Classes/plugins/PluginManager.h"
#include "platform/objectstore/ObjectContext.h"

#include "app/team/TeamClientFixture.h"
#include "PluginTestSupport.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include <QtCore/QJsonArray>

// An installed plug-in "demo" whose form file a test writes, run in the script engine on the
// store's background context, with the catalogue on the test's server and the records filter
// on March 2024.
class PluginFormFixture : public TeamClientFixture {
protected:
    void SetUp() override {
        TeamClientFixture::SetUp();
        pluginFolder = dataHome.filePath(QStringLiteral("plugins"));
        filter = std::make_unique<RecordsFilterModel>(*model, members, model->localPreferences());
        filter->setStartDate(QDate(2024, 3, 1).startOfDay());
        filter->setEndDate(QDate(2024, 3, 31).endOfDay());
        scripts = std::make_shared<PluginManager>(pluginFolder, nullptr, model.get());
    }
    void TearDown() override {
        // A script may still be finishing on the background context; the store must outlive it,
        // and its completion must reach the form before the form goes.
        if (ObjectContext* background = model->backgroundContext())
            background->performAndWait([] {});
        QCoreApplication::processEvents();
        form.reset();
        QCoreApplication::processEvents();
        filter.reset();
        TeamClientFixture::TearDown();
    }

    // The plug-in `id` with the form file `elements`, the script and the English texts.
    void install(const QJsonArray& elements, const QByteArray& script = "function noop() {}",
                 const QJsonObject& english = {}, QJsonObject manifest = PluginTestSupport::manifest()) {
        const QString id = manifest.value(QStringLiteral("id")).toString();
        const QDir folder(QDir(pluginFolder).filePath(id));
        PluginTestSupport::installPlugin(pluginFolder, id, manifest, script);
        PluginTestSupport::writeFile(folder.filePath(QStringLiteral("form.json")),
                                     QJsonDocument(elements).toJson());
        PluginTestSupport::writeFile(folder.filePath(QStringLiteral("texts.json")),
                                     QJsonDocument(QJsonObject{{"en", english}}).toJson());
    }

    PluginFormServices services() {
        return {ExportFormServices{*model, *filter, nullptr, nullptr, HeadlessFormViewFactory::shared()},
                PluginManager(pluginFolder, client.get()),
                client.get(),
                scripts,
                [this](const QString& question) {
                    questions << question;
                    return true;
                },
                QStringLiteral("3.2.1")};
    }
    PluginForm& open(const QString& id = QStringLiteral("demo")) {
        form = std::make_shared<PluginForm>(id, services());
        return *form;
    }
    template <class T> std::shared_ptr<T> element(const QString& id) const {
        return std::dynamic_pointer_cast<T>(form->pluginFormElement(id));
    }
    UserDefaults defaults() const { return model->localPreferences().defaults(); }
    // Lets pending script runs and their completions end.
    void settle(int ms = 300) { TestSupport::spinFor(ms); }

    QString pluginFolder;
    TeamMemberList members;
    std::unique_ptr<RecordsFilterModel> filter;
    std::shared_ptr<PluginScriptRunner> scripts;
    std::shared_ptr<PluginForm> form;
    QStringList questions;
};
