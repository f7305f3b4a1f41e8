#include "app/Classes/sync/CloudKitWipeEntireStoreOperation.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "Plinth/Logger.h"

void CloudKitWipeEntireStoreOperation::performOperation() {
    auto self = std::static_pointer_cast<CloudKitWipeEntireStoreOperation>(shared_from_this());
    cloudKitCoordinator().container().deleteZone([self](std::optional<CloudError> error) {
        self->setError(error);
        LOG_TO_FILE(QStringLiteral("Zone deleted. Error: ") +
                    (error ? error->text() : QStringLiteral("nil")));
        self->finishOperation();
    });
}
