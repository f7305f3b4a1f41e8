#include "app/Classes/export/ExportTextForm.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/RecordsFilterModel.h"

#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

ExportTextForm::ExportTextForm(const ExportType& type, const ExportFormServices& services)
    : Form(std::nullopt, services.viewFactory, 500, 0.6), m_type(type), m_services(services),
      m_factory(std::make_unique<ImportExportFormFactory>(services)) {
    m_teamMemberElement = m_factory->teamMemberElement();
    m_taskSelection = m_factory->taskSelectionElements();
    m_dateRange = m_factory->dateRangeElements();
    m_billing = m_factory->billingElements();
    m_cluster = m_factory->clusterElements();
    m_typeElement = m_factory->exportTypeElement();
    m_selection.emplace(services, m_dateRange, m_teamMemberElement, m_billing);
    m_factory->setContainingForm(this);

    buildElements();
}

ExportTextForm::~ExportTextForm() = default;

void ExportTextForm::buildElements() {
    add(m_typeElement);
    add(viewFactory()->separator());
    add(m_teamMemberElement);
    add(m_taskSelection.button);
    add(m_dateRange.separator);
    add(m_dateRange.picker);
    add(m_billing.separator);
    add(m_billing.onlyUnbilled);
    add(m_billing.markAsBilled);
    add(m_billing.includeNonBillable);
    add(m_cluster.separator);
    add(m_cluster.cluster);
}

void ExportTextForm::viewWillAppear() {
    m_taskSelection.updateHint();
}

QList<ATaskRecord*> ExportTextForm::exportRecords() {
    return m_selection->exportRecords();
}

void ExportTextForm::exportRows(const BaseExporter& exporter, BaseExporter::ClusterOption clusterOption,
                                const BaseExporter::RowPart& part) {
    m_selection->exportRows(exporter, clusterOption, part);
}

void ExportTextForm::markRecordsAsBilled() {
    m_selection->markRecordsAsBilled();
}

QString ExportTextForm::fileName() const {
    return m_selection->fileName();
}
