#include "app/Classes/records/RecordsActions.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/GrandTotalSyncManager.h"
#include "app/Classes/model/ModelEnvironment.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <algorithm>

namespace {

constexpr double kAbsenceDayDuration = 3600;

template <class T> T* entryAt(const QList<RecordsListRow>& rows, qsizetype row);

template <> ATaskRecord* entryAt<ATaskRecord>(const QList<RecordsListRow>& rows, qsizetype row) {
    if (row < 0 || row >= rows.size())
        return nullptr;
    ATaskRecord* const* record = std::get_if<ATaskRecord*>(&rows[row]);
    return record ? *record : nullptr;
}

template <> NonWorkingRecord* entryAt<NonWorkingRecord>(const QList<RecordsListRow>& rows, qsizetype row) {
    if (row < 0 || row >= rows.size())
        return nullptr;
    const auto* day = std::get_if<NonWorkingDayCellData>(&rows[row]);
    return day ? day->record : nullptr;
}

template <class T> QList<T*> entries(const QList<RecordsListRow>& rows, QList<qsizetype> indexes) {
    std::sort(indexes.begin(), indexes.end());
    QList<T*> found;
    for (qsizetype index : indexes) {
        if (T* entry = entryAt<T>(rows, index))
            found.append(entry);
    }
    return found;
}

} // namespace

RecordsActions::RecordsActions(DataModel& model) : m_model(model) {}

ATaskRecord* RecordsActions::recordAt(const QList<RecordsListRow>& rows, qsizetype row) {
    return entryAt<ATaskRecord>(rows, row);
}

NonWorkingRecord* RecordsActions::absenceAt(const QList<RecordsListRow>& rows, qsizetype row) {
    return entryAt<NonWorkingRecord>(rows, row);
}

ATaskRecord* RecordsActions::clickedRecord(const QList<RecordsListRow>& rows, qsizetype row) {
    if (ATaskRecord* record = recordAt(rows, row))
        return record;
    return absenceAt(rows, row);
}

QList<ATaskRecord*> RecordsActions::records(const QList<RecordsListRow>& rows, QList<qsizetype> indexes) {
    return entries<ATaskRecord>(rows, std::move(indexes));
}

QList<NonWorkingRecord*> RecordsActions::nonWorkingRecords(const QList<RecordsListRow>& rows,
                                                           QList<qsizetype> indexes) {
    return entries<NonWorkingRecord>(rows, std::move(indexes));
}

QList<ATaskRecord*> RecordsActions::items(const QList<RecordsListRow>& rows,
                                          const QList<qsizetype>& selectedRows, qsizetype row) {
    QList<ATaskRecord*> list = records(rows, selectedRows);
    if (ATaskRecord* clicked = clickedRecord(rows, row); clicked && !list.contains(clicked))
        list.append(clicked);
    return list;
}

QList<ATaskRecord*> RecordsActions::deletedItems(const QList<RecordsListRow>& rows,
                                                 const QList<qsizetype>& selectedRows, qsizetype row) {
    QList<ATaskRecord*> candidates;
    for (NonWorkingRecord* absence : nonWorkingRecords(rows, selectedRows))
        candidates.append(absence);
    candidates.append(items(rows, selectedRows, row));
    QList<ATaskRecord*> deleted;
    for (ATaskRecord* record : candidates) {
        if (!deleted.contains(record) && AccessRights::canDelete(record))
            deleted.append(record);
    }
    return deleted;
}

RecordsActions::Preset RecordsActions::preset(const QList<RecordsListRow>& rows, qsizetype row,
                                              const QDateTime& periodStart, const QDateTime& periodEnd) {
    if (row >= 0 && row < rows.size()) {
        const RecordsListRow& entry = rows[row];
        if (ATaskRecord* const* record = std::get_if<ATaskRecord*>(&entry))
            return {(*record)->effectiveTimeEnd(), 0};
        if (const auto* group = std::get_if<std::shared_ptr<RecordGroup>>(&entry); group && *group)
            return {(*group)->timeEnd, 0};
        if (const auto* day = std::get_if<NonWorkingDayCellData>(&entry))
            return {Date::midOfDay(day->date), kAbsenceDayDuration};
        if (const auto* placeholder = std::get_if<EmptyCellData>(&entry);
            placeholder && (placeholder->type() == EmptyCellData::CellType::noRecords ||
                            placeholder->type() == EmptyCellData::CellType::missingRecord))
            return {placeholder->date(), placeholder->duration()};
    }
    const QDateTime now = Clock::now();
    if (now > periodStart && now < periodEnd)
        return {now, 0};
    return {Date::midOfDay(periodEnd < now ? periodEnd : periodStart), 0};
}

void RecordsActions::finishChange() {
    m_model.endUndoGroup();
    m_model.coreDataCoordinator().save(saveDelay);
    m_model.performAction(DataModel::Event::taskRecordChanged);
}

QList<ATaskRecord*> RecordsActions::duplicate(const QList<ATaskRecord*>& records) {
    QList<ATaskRecord*> allowed;
    std::copy_if(records.begin(), records.end(), std::back_inserter(allowed),
                 [](ATaskRecord* record) { return AccessRights::canDuplicate(record); });
    if (allowed.isEmpty())
        return {};
    m_model.beginUndoGroup(localized(QStringLiteral("RecordsDuplicateRecord")));
    QList<ATaskRecord*> copies;
    for (ATaskRecord* record : allowed) {
        if (ATaskRecord* copy = m_model.duplicateRecord(record))
            copies.append(copy);
    }
    finishChange();
    return copies;
}

void RecordsActions::toggleBillingState(RecordsMenuItem command, const QList<ATaskRecord*>& records) {
    if (records.isEmpty() || (command != RecordsMenuItem::billed && command != RecordsMenuItem::paid))
        return;
    const bool billed = command == RecordsMenuItem::billed;
    const TaskRecordBillingState state =
        billed ? TaskRecordBillingState::billed : TaskRecordBillingState::paid;
    const bool firstHasIt = records.first()->billingState() == qint64(state);
    const TaskRecordBillingState newState = firstHasIt ? TaskRecordBillingState::unbilled : state;
    m_model.beginUndoGroup(
        localized(billed ? QStringLiteral("RecordsBilled") : QStringLiteral("RecordsPaid")));
    for (ATaskRecord* record : records) {
        if (AccessRights::canChangeBillingState(record))
            record->setValue(QStringLiteral("billingState"), int(newState));
    }
    finishChange();
}

void RecordsActions::deleteRecords(const QList<ATaskRecord*>& records) {
    if (records.isEmpty())
        return;
    m_model.beginUndoGroup(localized(QStringLiteral("RecordsDeleteRecord")));
    // Not silent: saved after 1.0 s and announced, absences included.
    m_model.deleteRecords(records, false);
    m_model.endUndoGroup();
}

bool RecordsActions::isManagedByGrandTotal(const ATaskRecord* record) {
    if (!record || record->uniqueID().isEmpty())
        return false;
    const GrandTotalSyncManager* exchange = ModelEnvironment::grandTotalSyncManager();
    return exchange && exchange->billedStateStore() &&
           exchange->billedStateStore()->value(record->uniqueID()).has_value();
}

std::optional<QUrl> RecordsActions::grandTotalLink(const ATaskRecord* record) {
    if (!record || record->uniqueID().isEmpty())
        return std::nullopt;
    QUrl link(QStringLiteral("grandtotal://show"));
    // The identifier is data: encoded, so that no character of it can change the link.
    link.setQuery(QStringLiteral("uid=") + QString::fromLatin1(QUrl::toPercentEncoding(record->uniqueID())));
    if (!link.isValid())
        return std::nullopt;
    return link;
}
