#include "app/Classes/export/ExportRecordSelection.h"

#include "app/Classes/export/ExportRowReader.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementFromToDatePicker.h"

ExportRecordSelection::ExportRecordSelection(const ExportFormServices& services,
                                             const ImportExportFormFactory::DateRange& dateRange,
                                             const std::shared_ptr<FormElementDropDown>& teamMember,
                                             const ImportExportFormFactory::Billing& billing)
    : m_services(services), m_dateRange(dateRange), m_teamMember(teamMember), m_billing(billing) {}

DataModel::RecordQuery ExportRecordSelection::recordQuery() const {
    const RecordsFilterModel& filter = m_services.recordsFilter;
    const QDateTime start = m_dateRange.picker->fromValue().value_or(filter.startDate());
    const QDateTime end = m_dateRange.picker->toValue().value_or(filter.endDate());
    DataModel::RecordQuery query;
    query.from = start.date().startOfDay();
    query.to = QDateTime(end.date(), QTime(23, 59, 59));
    query.taskIDs = filter.selectedTaskIDs().value_or(QStringList());
    // A parent ticked without anything ticked below it stands for all below it, as on the
    // records screen and in the statistics.
    query.parents = m_services.model.selectedParents(query.taskIDs);
    const QString member = m_teamMember->selectedValue().value_or(QString());
    if (!member.isEmpty())
        query.userID = member;
    if (m_billing.onlyUnbilled->value())
        query.billingState = TaskRecordBillingState::unbilled;
    if (!m_billing.includeNonBillable->value())
        query.billable = true;
    return query;
}

QList<ATaskRecord*> ExportRecordSelection::exportRecords() {
    const QList<ATaskRecord*> records = m_services.model.records(recordQuery());
    m_exportedRecordIDs.clear();
    for (const ATaskRecord* record : records)
        m_exportedRecordIDs.append(record->uniqueID());
    return records;
}

void ExportRecordSelection::exportRows(const BaseExporter& exporter,
                                       BaseExporter::ClusterOption clusterOption,
                                       const BaseExporter::RowPart& part) {
    ExportRowReader reader(m_services.model, recordQuery());
    reader.read(exporter, clusterOption, part);
    m_exportedRecordIDs = reader.recordIDs();
}

void ExportRecordSelection::markRecordsAsBilled() {
    ObjectContext* context = m_services.model.coreDataCoordinator().viewContext();
    if (!m_billing.markAsBilled->value() || !context)
        return;
    // Only what the user may bill in the window: a team member's export leaves team records to
    // an administrator, and records handed to the invoicing application are its own.
    for (ATaskRecord* record : fetch<ATaskRecord>(*context, m_exportedRecordIDs)) {
        if (AccessRights::canChangeBillingState(record) &&
            record->billingState().value_or(0) != qint64(TaskRecordBillingState::paid))
            record->setValue(QStringLiteral("billingState"), qint64(TaskRecordBillingState::billed));
    }
    m_services.model.performAction(DataModel::Event::taskRecordChanged);
}

QString ExportRecordSelection::fileName() const {
    const std::optional<QDateTime> start = m_dateRange.picker->fromValue();
    const std::optional<QDateTime> end = m_dateRange.picker->toValue();
    if (!start || !end)
        return {};
    return start->date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
           end->date().toString(QStringLiteral("yyyyMMdd"));
}
