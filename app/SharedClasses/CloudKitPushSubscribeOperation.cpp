#include "app/SharedClasses/CloudKitPushSubscribeOperation.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/CloudKitRecordValues.h"
#include "platform/clouddb/CloudDatabase.h"
#include "Plinth/Logger.h"

CloudKitPushSubscribeOperation::CloudKitPushSubscribeOperation(CloudKitCoordinator& coordinator,
                                                               const QString& subscriptionID)
    : CloudKitBaseOperation(coordinator), m_subscriptionID(subscriptionID) {}

void CloudKitPushSubscribeOperation::performOperation() {
    LOG_TO_FILE(QStringLiteral("Subscribing to push notifications"));
    auto self = std::static_pointer_cast<CloudKitPushSubscribeOperation>(shared_from_this());
    cloudKitCoordinator().container().saveSubscription(
        m_subscriptionID, [self](std::optional<CloudError> error) {
            self->setError(CloudKitRecordValues::cloudKitItemError(error, std::nullopt));
            LOG_TO_FILE(QStringLiteral("Subscribed. Error: ") +
                        (error ? error->text() : QStringLiteral("nil")));
            self->finishOperation();
        });
}
