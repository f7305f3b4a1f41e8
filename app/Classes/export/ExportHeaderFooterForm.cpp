#include "app/Classes/export/ExportHeaderFooterForm.h"

#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

ExportHeaderFooterForm::ExportHeaderFooterForm(LocalPreferences& preferences,
                                               std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(QString(), viewFactory, 380, 0.65), m_preferences(preferences),
      m_headerTextInput(viewFactory->multilineTextInput()),
      m_footerTextInput(viewFactory->multilineTextInput()) {
    buildElements();
    QPointer<ExportHeaderFooterForm> self(this);
    const auto store = [self](FormElement&) {
        if (self)
            self->storeTexts();
    };
    m_headerTextInput->setValueChanged(store);
    m_footerTextInput->setValueChanged(store);
}

void ExportHeaderFooterForm::buildElements() {
    m_headerTextInput->setLabel(localized(QStringLiteral("ExportHeaderLabel")));
    m_headerTextInput->setValue(m_preferences.exportHeader());
    m_headerTextInput->setHintText(QString());
    add(m_headerTextInput);
    m_footerTextInput->setLabel(localized(QStringLiteral("ExportFooterLabel")));
    m_footerTextInput->setValue(m_preferences.exportFooter());
    m_footerTextInput->setHintText(QString());
    add(m_footerTextInput);
}

void ExportHeaderFooterForm::storeTexts() {
    // An emptied footer stays empty; only removing the setting brings the default back.
    m_preferences.setExportHeader(m_headerTextInput->value());
    m_preferences.setExportFooter(m_footerTextInput->value());
}
