#include "app/Classes/sync/CloudKitAccountStatusOperation.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "Plinth/Logger.h"

void CloudKitAccountStatusOperation::performOperation() {
    auto self = std::static_pointer_cast<CloudKitAccountStatusOperation>(shared_from_this());
    cloudKitCoordinator().container().accountStatus(
        [self](CloudDatabase::AccountStatus status, std::optional<CloudError> error) {
            if (status != CloudDatabase::AccountStatus::available)
                self->setError(error ? *error : CloudError::make(CloudErrorCode::notAuthenticated));
            self->cloudKitCoordinator().registerForRemoteNotificationsOnce();
            LOG_TO_FILE(QStringLiteral("Checking CloudKit State: %1").arg(int(status)));
            self->finishOperation();
        });
}
