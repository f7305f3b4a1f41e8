#pragma once

#include "app/Classes/export/BaseExporter.h"
#include "app/Classes/export/ImportExportFormFactory.h"
#include "app/Classes/model/DataModel.h"

#include "Vellum/Form.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

class ATaskRecord;
class FormElementDropDown;

// The records an export form's period, member, task and billing options select, and the
// marking of the exported ones as billed, shared by the forms that export records.
class ExportRecordSelection {
public:
    ExportRecordSelection(const ExportFormServices& services,
                          const ImportExportFormFactory::DateRange& dateRange,
                          const std::shared_ptr<FormElementDropDown>& teamMember,
                          const ImportExportFormFactory::Billing& billing);

    // The records the options select; remembered, so that marking them billed later marks
    // exactly these.
    QList<ATaskRecord*> exportRecords();
    // The rows of those records, part by part on a reading thread while the caller waits
    // (see ExportRowReader); the records are remembered as with `exportRecords`.
    void exportRows(const BaseExporter& exporter, BaseExporter::ClusterOption clusterOption,
                    const BaseExporter::RowPart& part);
    // With mark-as-billed on: the last exported records of billable tasks become billed,
    // paid ones stay paid and those of non-billable tasks are left as they are.
    void markRecordsAsBilled();
    // The period as "yyyyMMdd-yyyyMMdd"; empty without both dates.
    QString fileName() const;

private:
    DataModel::RecordQuery recordQuery() const;

    ExportFormServices m_services;
    ImportExportFormFactory::DateRange m_dateRange;
    std::shared_ptr<FormElementDropDown> m_teamMember;
    ImportExportFormFactory::Billing m_billing;
    QStringList m_exportedRecordIDs;
};
