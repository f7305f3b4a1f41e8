#include "app/Classes/sync/CloudKitCustomZoneOperation.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "Plinth/Logger.h"

void CloudKitCustomZoneOperation::performOperation() {
    LOG_TO_FILE(QStringLiteral("Fetching custom zone."));
    auto self = std::static_pointer_cast<CloudKitCustomZoneOperation>(shared_from_this());
    cloudKitCoordinator().container().fetchZone([self](std::optional<CloudError> error) {
        self->setError(error);
        if (error &&
            (error->code == CloudErrorCode::zoneNotFound || error->code == CloudErrorCode::userDeletedZone)) {
            LOG_TO_FILE(QStringLiteral("No custom zone found."));
            self->createZone();
            return;
        }
        LOG_TO_FILE(QStringLiteral("Zone exists, done."));
        self->finishOperation();
    });
}

void CloudKitCustomZoneOperation::createZone() {
    LOG_TO_FILE(QStringLiteral("Creating new custom zone ..."));
    auto self = std::static_pointer_cast<CloudKitCustomZoneOperation>(shared_from_this());
    cloudKitCoordinator().container().createZone([self](std::optional<CloudError> error) {
        self->setError(error);
        LOG_TO_FILE(QStringLiteral("Created new custom zone. Error: ") +
                    (error ? error->text() : QStringLiteral("nil")));
        self->finishOperation();
    });
}
