#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"

#include <QtCore/QString>

// Saves the zone subscription, so that the server tells this machine of every change.
class CloudKitPushSubscribeOperation : public CloudKitBaseOperation {
public:
    CloudKitPushSubscribeOperation(CloudKitCoordinator& coordinator, const QString& subscriptionID);

    QString subscriptionID() const { return m_subscriptionID; }
    void performOperation() override;

private:
    QString m_subscriptionID;
};
