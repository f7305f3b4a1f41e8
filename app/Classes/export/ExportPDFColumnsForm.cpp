#include "app/Classes/export/ExportPDFColumnsForm.h"

#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "Plinth/Localization.h"

#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

ExportPDFColumnsForm::ExportPDFColumnsForm(LocalPreferences& preferences,
                                           std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 240, 0.6), m_preferences(preferences),
      m_columnHint(viewFactory->hintText()) {
    buildElements();
    installHandlers();
}

ExportPDFColumnsForm::~ExportPDFColumnsForm() = default;

void ExportPDFColumnsForm::buildElements() {
    const ExportPDFColumns stored{m_preferences.exportPDFColumns()};
    for (const ExportPDFColumns& column : ExportPDFColumns::allColumns()) {
        auto checkBox = viewFactory()->checkBox();
        checkBox->setTitle(ExportPDFColumns::label(column).value_or(QString()));
        checkBox->setValue(stored.contains(column));
        add(checkBox);
        m_allCheckboxes.insert(column.rawValue, checkBox);
        if (column.rawValue == ExportPDFColumns::date) {
            checkBox->setEnabled(false);
            checkBox->setValue(true);
        }
    }
    add(viewFactory()->separator());
    m_columnHint->setValue(localized(QStringLiteral("ExportPDFColumnSelectionHint")));
    add(m_columnHint);
}

void ExportPDFColumnsForm::installHandlers() {
    QPointer<ExportPDFColumnsForm> self(this);
    for (const auto& checkBox : std::as_const(m_allCheckboxes)) {
        checkBox->setValueChanged([self](FormElement&) {
            if (self)
                self->storeColumns();
        });
    }
}

void ExportPDFColumnsForm::storeColumns() {
    qint64 columns = 0;
    for (auto it = m_allCheckboxes.cbegin(); it != m_allCheckboxes.cend(); ++it) {
        if (it.value()->value())
            columns |= it.key();
    }
    m_preferences.setExportPDFColumns(columns);
}
