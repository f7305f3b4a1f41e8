#include "app/Classes/plugins/ExportViaPluginForm.h"

#include "app/Classes/export/ImportExportFormFactory.h"
#include "app/Classes/plugins/PluginScriptRunner.h"

#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

ExportViaPluginForm::ExportViaPluginForm(const QString& pluginID, PluginFormServices services)
    : PluginForm(pluginID, std::move(services), DeferBuild{}) {
    buildFormElements();
}

void ExportViaPluginForm::buildFormElements() {
    if (m_typeElement)
        remove(m_typeElement);
    m_typeElement = factory().exportTypeElement();
    insert(m_typeElement, 0);
    if (m_separator)
        remove(m_separator);
    m_separator = viewFactory()->separator();
    insert(m_separator, 1);
    PluginForm::buildFormElements();
}

std::optional<QString> ExportViaPluginForm::exportPluginID() const {
    if (!plugin())
        return std::nullopt;
    return plugin()->id;
}

void ExportViaPluginForm::runPreview(Completion completion) {
    runScript(plugin() ? plugin()->scriptPreview : QString(), std::move(completion));
}

void ExportViaPluginForm::runMain(Completion completion) {
    runScript(plugin() ? plugin()->scriptMain : QString(), std::move(completion));
}

void ExportViaPluginForm::runScript(const QString& function, Completion completion) {
    if (!plugin() || function.isEmpty() || !services().scripts) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    const Parameters parameters = formParameters();
    services().scripts->run(plugin()->id, function, parameters.values,
                            [owner = parameters.owner, completion](const std::optional<ScriptValue>& result) {
                                if (!completion)
                                    return;
                                // A function that returns nothing gives no text, not the text "undefined".
                                if (!result || result->isUndefined() || result->isNull())
                                    completion(std::nullopt);
                                else
                                    completion(result->toString());
                            });
}
