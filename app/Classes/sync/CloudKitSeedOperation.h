#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"

#include <QtCore/QList>

class CloudKitCache;
class CoreDataSaveMonitor;
class DataModel;
class ManagedObject;

// Prepares the first upload: marks every local object whose record the cache does not
// know (the synced preferences, the records, then categories, projects and tasks) as
// changed, so that the push that follows sends it.
class CloudKitSeedOperation : public CloudKitBaseOperation {
public:
    CloudKitSeedOperation(CloudKitCoordinator& coordinator, DataModel& model,
                          CoreDataSaveMonitor& saveMonitor, CloudKitCache& localCache);

    int seedCount() const { return m_seedCount; }
    void performOperation() override;
    // On the object's context thread.
    void seedObject(ManagedObject* object);
    // The same for many objects, their system fields looked up at one go.
    void seedObjects(const QList<ManagedObject*>& objects);

private:
    DataModel& m_model;
    CoreDataSaveMonitor& m_saveMonitor;
    CloudKitCache& m_localCache;
    int m_seedCount = 0;
};
