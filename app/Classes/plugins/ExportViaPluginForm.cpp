#include "app/Classes/plugins/ExportViaPluginForm.h"

#include "app/Classes/export/ImportExportFormFactory.h"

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
