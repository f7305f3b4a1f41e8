#pragma once

#include "app/Classes/export/ExportFormServices.h"
#include "app/Classes/plugins/PluginDefinition.h"
#include "app/Classes/plugins/PluginFormDefinition.h"
#include "app/Classes/plugins/PluginManager.h"

#include "Plinth/DelayedAction.h"
#include "Plinth/JavaScript/ScriptValue.h"
#include "Vellum/Form.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class APIClient;
class FormElementDropDown;
class FormElementHintText;
class FormElementSeparator;
class ImportExportFormFactory;
class LockedKeychainStore;
class PluginScriptRunner;

// What a plug-in form works with beside the export forms' services.
struct PluginFormServices {
    ExportFormServices form;
    // The installed plug-ins, and their installation from the catalogue.
    PluginManager pluginManager;
    // The catalogue, asked whether the plug-in is official and current; none asks nothing.
    APIClient* apiClient = nullptr;
    std::shared_ptr<PluginScriptRunner> scripts;
    // Asked before an update is downloaded.
    PluginManager::Confirmation confirmInstall;
    // The program's own version, which the plug-in's minimum version is held against.
    QString applicationVersion;
};

// The dialog of one installed plug-in: one element per entry of its form file, with the
// texts of its localisation file, values kept between uses where the entry asks for it
// (secure texts in the Secret Service), the script functions the entries name, and hints
// when the catalogue does not list the plug-in, holds a newer version or needs a newer
// program. Scripts reach the elements' values and states through `formParameters`.
class PluginForm : public Form {
public:
    // The values handed to a script run: "formValue" (element id to value) and "formElement"
    // (element id to its script object). The element objects belong to `owner`, which the
    // caller keeps until the run has ended.
    struct Parameters {
        QVariantMap values;
        std::shared_ptr<QObject> owner;
    };

    static const QString inCompatiblePluginHintID;
    static const QString pluginUpdateAvailableHintID;
    static const QString inOfficialPluginHintSeparatorID;
    static const QString inOfficialPluginHintID;

    PluginForm(const QString& pluginID, PluginFormServices services);
    ~PluginForm() override;

    const QString& pluginID() const { return m_pluginID; }

    const std::optional<PluginDefinition>& plugin() const { return m_plugin; }
    ImportExportFormFactory& factory() const { return *m_factory; }
    const QHash<PluginFormDefinition, std::shared_ptr<FormElement>>& pluginFormElements() const {
        return m_pluginFormElements;
    }
    // The element mapped under the definition id; null when none is.
    std::shared_ptr<FormElement> pluginFormElement(const QString& id) const;
    // The plug-in's id, a point and the definition's id.
    QString storageKey(const PluginFormDefinition& definition) const;

    // Removes the elements built before and builds them again from the form file.
    virtual void buildFormElements();
    void viewWillAppear() override;

    Parameters formParameters() const;
    // Runs the definition's action function, then renders again.
    void runPluginFunction(const PluginFormDefinition& definition);
    // The catalogue's answer: whether it answered 200, and its entry for the plug-in.
    void applyCatalogueEntry(bool ok, const std::optional<PluginDefinition>& entry);
    // Installs the catalogue's version once the user agreed, then builds the form from what
    // is installed; a failure shows as a notice.
    void installUpdate(const PluginDefinition& entry);

    std::shared_ptr<FormElementHintText> inCompatiblePluginHintElement();
    std::shared_ptr<FormElementHintText> pluginUpdateAvailableHintElement();
    std::shared_ptr<FormElementSeparator> inOfficialPluginHintSeparator();
    std::shared_ptr<FormElementHintText> inOfficialPluginHintElement();

protected:
    // For subclasses that add elements of their own: they call buildFormElements() at the
    // end of their constructor.
    struct DeferBuild {};
    PluginForm(const QString& pluginID, PluginFormServices services, DeferBuild);

    const PluginFormServices& services() const { return m_services; }

private:
    std::shared_ptr<FormElement> makeElement(const PluginFormDefinition& definition,
                                             const QHash<QString, QString>& strings);
    // Adds the drop-down, and its reload button when it has a value function.
    void makeDropDown(const PluginFormDefinition& definition, const QHash<QString, QString>& strings);
    void installChangeHandler(const PluginFormDefinition& definition, FormElement& element);
    void enter(const PluginFormDefinition& definition, std::shared_ptr<FormElement> element);
    template <class T>
    std::shared_ptr<T> statusElement(const QString& id, std::function<std::shared_ptr<T>()> make);
    void reloadValues(const std::shared_ptr<FormElementDropDown>& dropDown,
                      const PluginFormDefinition& definition, const QString& valueFunction,
                      const QString& storageKey);
    // Fills the drop-down with the value function's entries, selects `stored` and runs the
    // drop-down's change handler; false, without the handler, when the function gave no
    // entries and only the no-data entry shows.
    static bool fillValues(const std::optional<ScriptValue>& result, FormElementDropDown& dropDown,
                           const std::optional<QString>& stored);
    void reloadInstalledPlugin();
    void scheduleRender();
    void openLink(const QUrl& url);
    QVariant valueOf(const PluginFormDefinition& definition, const FormElement& element) const;

    QString m_pluginID;
    DelayedAction m_delayedAction{0.5};
    std::unique_ptr<LockedKeychainStore> m_keyChainHelper;
    PluginFormServices m_services;
    std::unique_ptr<ImportExportFormFactory> m_factory;
    std::optional<PluginDefinition> m_plugin;
    QHash<PluginFormDefinition, std::shared_ptr<FormElement>> m_pluginFormElements;
    // Every element built from the map's definitions, also those a later equal definition
    // took the map entry of, so that a rebuild removes them all.
    QList<std::shared_ptr<FormElement>> m_builtElements;
    std::function<void()> m_taskSelectionHintUpdateHandler;
};
