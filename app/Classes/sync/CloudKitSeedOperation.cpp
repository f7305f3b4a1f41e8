#include "app/Classes/sync/CloudKitSeedOperation.h"

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/sync/CloudKitCache.h"
#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Logger.h"

CloudKitSeedOperation::CloudKitSeedOperation(CloudKitCoordinator& coordinator, DataModel& model,
                                             CoreDataSaveMonitor& saveMonitor, CloudKitCache& localCache)
    : CloudKitBaseOperation(coordinator), m_model(model), m_saveMonitor(saveMonitor),
      m_localCache(localCache) {}

void CloudKitSeedOperation::performOperation() {
    LOG_TO_FILE(QStringLiteral("Seeding store"));
    ObjectContext* context = m_model.backgroundContext();
    if (!context) {
        finishOperation();
        return;
    }
    auto self = std::static_pointer_cast<CloudKitSeedOperation>(shared_from_this());
    context->perform([self, context] {
        Preferences* preferences = Preferences::fetch(*context);
        // A preferences object made just now reaches the store before it is sent.
        if (context->hasChanges())
            context->save();
        self->seedObject(preferences);
        using Op = Predicate::Operator;
        const Predicate local = Predicate::compare(QStringLiteral("source"), Op::equal, qint64(0)) &&
                                Predicate::compare(QStringLiteral("revision"), Op::greaterOrEqual, qint64(0));
        for (const char* entity : {"ATaskRecord", "AData"})
            self->seedObjects(fetch(*context, QLatin1String(entity), local, std::nullopt));
        LOG_TO_FILE(QStringLiteral("Remaining objects to seed: %1").arg(self->m_seedCount));
        self->finishOperation();
    });
}

void CloudKitSeedOperation::seedObject(ManagedObject* object) {
    seedObjects({object});
}

void CloudKitSeedOperation::seedObjects(const QList<ManagedObject*>& objects) {
    QList<std::pair<ManagedObject*, QString>> identified;
    QStringList uniqueIDs;
    for (ManagedObject* object : objects) {
        if (!object || object->entity().indexOf(QStringLiteral("uniqueID")) < 0)
            continue;
        const QVariant uniqueID = object->value(QStringLiteral("uniqueID"));
        if (uniqueID.typeId() != QMetaType::QString)
            continue;
        identified.append({object, uniqueID.toString()});
        uniqueIDs.append(uniqueID.toString());
    }
    const QHash<QString, CloudRecord> cached = m_localCache.systemFields(uniqueIDs);
    QList<ManagedObject*> unsent;
    for (const auto& [object, uniqueID] : identified) {
        if (!cached.contains(uniqueID))
            unsent.append(object);
    }
    m_saveMonitor.markObjectsChanged(unsent);
    m_seedCount += int(unsent.size());
}
