#include "app/SharedClasses/CloudKitSharedDataFetchOperation.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/CloudKitRecordValues.h"
#include "platform/clouddb/CloudDatabase.h"
#include "Plinth/Logger.h"

const QString CloudKitSharedDataFetchOperation::recordUniqueID = QStringLiteral("SharedDataUniqueID");
const QString CloudKitSharedDataFetchOperation::recordType = QStringLiteral("SharedDataRecord");

CloudKitSharedDataFetchOperation::CloudKitSharedDataFetchOperation(CloudKitCoordinator& coordinator)
    : CloudKitBaseOperation(coordinator) {}

std::optional<CloudRecord> CloudKitSharedDataFetchOperation::record() const {
    std::lock_guard lock(m_recordMutex);
    return m_record;
}

void CloudKitSharedDataFetchOperation::performOperation() {
    auto self = std::static_pointer_cast<CloudKitSharedDataFetchOperation>(shared_from_this());
    cloudKitCoordinator().container().fetchRecords(
        {recordUniqueID},
        [self](const QHash<QString, CloudRecord>& records, std::optional<CloudError> error) {
            std::optional<CloudRecord> found;
            if (records.contains(recordUniqueID))
                found = records.value(recordUniqueID);
            self->setError(CloudKitRecordValues::cloudKitItemError(error, std::nullopt));
            LOG_TO_FILE(QStringLiteral("fetched: ") +
                        (found ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(' ') +
                        (error ? error->text() : QStringLiteral("nil")));
            if (!found)
                found = CloudRecord{recordUniqueID, recordType, {}, {}};
            {
                std::lock_guard lock(self->m_recordMutex);
                self->m_record = found;
            }
            self->finishOperation();
        });
}
