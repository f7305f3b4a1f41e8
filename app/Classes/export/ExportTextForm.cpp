#include "app/Classes/export/ExportTextForm.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/records/RecordsFilterModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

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
    m_factory->setContainingForm(this);

    const LocalPreferences& preferences = services.model.localPreferences();
    m_dateRange.picker->setFromValue(
        preferences.exportStartDate().value_or(services.recordsFilter.startDate()));
    m_dateRange.picker->setToValue(preferences.exportEndDate().value_or(services.recordsFilter.endDate()));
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
    const RecordsFilterModel& filter = m_services.recordsFilter;
    const QDateTime start = m_dateRange.picker->fromValue().value_or(filter.startDate());
    const QDateTime end = m_dateRange.picker->toValue().value_or(filter.endDate());
    DataModel::RecordQuery query;
    query.from = start.date().startOfDay();
    query.to = QDateTime(end.date(), QTime(23, 59, 59));
    query.taskIDs = filter.selectedTaskIDs().value_or(QStringList());
    const QString member = m_teamMemberElement->selectedValue().value_or(QString());
    if (!member.isEmpty())
        query.userID = member;
    if (m_billing.onlyUnbilled->value())
        query.billingState = TaskRecordBillingState::unbilled;
    if (!m_billing.includeNonBillable->value())
        query.billable = true;
    const QList<ATaskRecord*> records = m_services.model.records(query);
    m_exportedRecordIDs.clear();
    for (const ATaskRecord* record : records)
        m_exportedRecordIDs.append(record->uniqueID());
    return records;
}

void ExportTextForm::markRecordsAsBilled() {
    ObjectContext* context = m_services.model.coreDataCoordinator().viewContext();
    if (!m_billing.markAsBilled->value() || !context)
        return;
    for (ATaskRecord* record : fetch<ATaskRecord>(*context, m_exportedRecordIDs)) {
        const ATask* task = record->relatedTask();
        if (task && task->billable() &&
            record->billingState().value_or(0) != qint64(TaskRecordBillingState::paid))
            record->setValue(QStringLiteral("billingState"), qint64(TaskRecordBillingState::billed));
    }
    m_services.model.performAction(DataModel::Event::taskRecordChanged);
}

QString ExportTextForm::fileName() const {
    const std::optional<QDateTime> start = m_dateRange.picker->fromValue();
    const std::optional<QDateTime> end = m_dateRange.picker->toValue();
    if (!start || !end)
        return {};
    return start->date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') +
           end->date().toString(QStringLiteral("yyyyMMdd"));
}
