#include "app/Classes/team/TeamSyncSeedOperation.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/SourceType.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Logger.h"

TeamSyncSeedOperation::TeamSyncSeedOperation(QSet<QString> processedUniqueIDs, DataModel& model,
                                             CoreDataSaveMonitor& saveMonitor)
    : TeamSyncBaseOperation(model), m_processedUniqueIDs(std::move(processedUniqueIDs)),
      m_saveMonitor(saveMonitor) {}

void TeamSyncSeedOperation::performOperation() {
    ObjectContext* context = model().backgroundContext();
    if (!context) {
        finishOperation();
        return;
    }
    context->perform(whileOwned([self = std::static_pointer_cast<TeamSyncSeedOperation>(shared_from_this())] {
        self->syncRemainingItems();
    }));
}

void TeamSyncSeedOperation::syncRemainingItems() {
    ObjectContext& context = *model().backgroundContext();
    using Op = Predicate::Operator;
    const Predicate live =
        Predicate::compare(QStringLiteral("source"), Op::equal, qint64(SourceType::team)) &&
        Predicate::compare(QStringLiteral("revision"), Op::greaterOrEqual, qint64(0));
    QList<ManagedObject*> unsent;
    for (const QString& entityName : {ATaskRecord::entityName(), AData::entityName()}) {
        for (ManagedObject* object : fetch(context, entityName, live, std::nullopt, std::nullopt)) {
            if (!m_processedUniqueIDs.contains(object->value(QStringLiteral("uniqueID")).toString()))
                unsent.append(object);
        }
    }
    m_saveMonitor.markObjectsChanged(unsent);
    LOG_TO_FILE(QStringLiteral("local items to sync: %1").arg(unsent.size()));
    m_saveMonitor.saveToDisk();
    finishOperation();
}
