#include "app/Classes/team/TeamSyncOperation.h"

#include "app/Classes/team/TeamSync.h"

#include "platform/dispatch/MainQueue.h"

TeamSyncOperation::TeamSyncOperation(TeamSync& teamSync) : m_teamSync(teamSync) {}

void TeamSyncOperation::performOperation() {
    MainQueue::async(
        [this, self = shared_from_this()] { m_teamSync.sync(false, [this, self] { finishOperation(); }); });
}

void TeamSyncOperation::cancel() {
    AsyncOperation::cancel();
    m_teamSync.cancelSync();
}
