#include "app/SharedClasses/CloudKitSharedDataSaveOperation.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/CloudKitRecordValues.h"
#include "platform/clouddb/CloudDatabase.h"
#include "Plinth/Logger.h"

CloudKitSharedDataSaveOperation::CloudKitSharedDataSaveOperation(const CloudRecord& record,
                                                                 CloudKitCoordinator& coordinator)
    : CloudKitBaseOperation(coordinator), m_record(record) {}

void CloudKitSharedDataSaveOperation::performOperation() {
    auto self = std::static_pointer_cast<CloudKitSharedDataSaveOperation>(shared_from_this());
    cloudKitCoordinator().container().modifyRecords(
        {m_record}, {}, CloudDatabase::SavePolicy::changedKeys, nullptr,
        [self](const CloudDatabase::ModifyResult& result) {
            LOG_TO_FILE(QStringLiteral("updated, error: ") +
                        (result.error ? result.error->text() : QStringLiteral("nil")));
            self->setError(CloudKitRecordValues::cloudKitItemError(result.error, std::nullopt));
            self->finishOperation();
        });
}
