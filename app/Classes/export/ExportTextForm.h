#pragma once

#include "app/Classes/export/ExportFormProtocol.h"
#include "app/Classes/export/ExportFormServices.h"
#include "app/Classes/export/ExportRecordSelection.h"
#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/export/ImportExportFormFactory.h"

#include "Vellum/Form.h"

#include <QtCore/QStringList>

// The options of the CSV and JSON exports: member, tasks, period, billing filters and
// time clustering. The shared factory makes and stores the elements; this form arranges
// them and answers the export's questions.
class ExportTextForm : public Form, public ExportFormProtocol {
public:
    ExportTextForm(const ExportType& type, const ExportFormServices& services);
    ~ExportTextForm() override;

    const ExportType& type() const { return m_type; }
    ImportExportFormFactory& factory() const { return *m_factory; }

    void viewWillAppear() override;

    // The records the options select; remembered, so that marking them billed later marks
    // exactly these.
    QList<ATaskRecord*> exportRecords() override;
    // The rows of those records, part by part, remembered as with `exportRecords`.
    void exportRows(const BaseExporter& exporter, BaseExporter::ClusterOption clusterOption,
                    const BaseExporter::RowPart& part);
    // With mark-as-billed on: the last exported records of billable tasks become billed,
    // paid ones stay paid and those of non-billable tasks are left as they are.
    void markRecordsAsBilled() override;
    QString fileName() const override;

    FormElementDropDown& teamMemberElement() const { return *m_teamMemberElement; }
    FormElementButton& taskSelectionElement() const { return *m_taskSelection.button; }
    FormElementFromToDatePicker& startEndElement() const { return *m_dateRange.picker; }
    FormElementCheckBox& onlyUnbilledElement() const { return *m_billing.onlyUnbilled; }
    FormElementCheckBox& markAsBilledElement() const { return *m_billing.markAsBilled; }
    FormElementCheckBox& includeNonBillableElement() const { return *m_billing.includeNonBillable; }
    FormElementDropDown& clusterTimeElement() const { return *m_cluster.cluster; }
    FormElementDropDown& typeElement() const { return *m_typeElement; }

private:
    void buildElements();

    ExportType m_type;
    ExportFormServices m_services;
    std::unique_ptr<ImportExportFormFactory> m_factory;
    std::shared_ptr<FormElementDropDown> m_teamMemberElement;
    ImportExportFormFactory::TaskSelection m_taskSelection;
    ImportExportFormFactory::DateRange m_dateRange;
    ImportExportFormFactory::Billing m_billing;
    ImportExportFormFactory::Cluster m_cluster;
    std::shared_ptr<FormElementDropDown> m_typeElement;
    std::optional<ExportRecordSelection> m_selection;
};
