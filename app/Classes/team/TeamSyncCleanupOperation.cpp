#include "app/Classes/team/TeamSyncCleanupOperation.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/ObjectContext.h"

TeamSyncCleanupOperation::TeamSyncCleanupOperation(DataModel& model, TeamSession& teamSession,
                                                   CoreDataSaveMonitor& saveMonitor)
    : TeamSyncBaseOperation(model), m_teamSession(teamSession), m_saveMonitor(saveMonitor) {}

std::shared_ptr<TeamSyncCleanupOperation> TeamSyncCleanupOperation::self() {
    return std::static_pointer_cast<TeamSyncCleanupOperation>(shared_from_this());
}

void TeamSyncCleanupOperation::performOperation() {
    // The session belongs to the main thread.
    MainQueue::async(whileOwned([self = self()] { self->cleanUp(); }));
}

void TeamSyncCleanupOperation::cleanUp() {
    ObjectContext* context = model().backgroundContext();
    if (m_teamSession.member() || !context) {
        finishOperation();
        return;
    }
    resetMonitor(m_saveMonitor);
    context->perform(whileOwned([self = self()] {
        self->deleteAllTeamData();
        MainQueue::async(self->whileOwned([self] {
            self->model().coreDataCoordinator().save(self->whileOwned([self] {
                resetMonitor(self->m_saveMonitor);
                self->finishOperation();
            }));
        }));
    }));
}
