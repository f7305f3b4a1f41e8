#include "app/Classes/team/TeamSyncPrepareSyncOperation.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/Logger.h"

namespace {

constexpr int monitorPauseMs = 1000;

} // namespace

TeamSyncPrepareSyncOperation::TeamSyncPrepareSyncOperation(DataModel& model, TeamSession& teamSession,
                                                           APIClient& apiClient,
                                                           CoreDataSaveMonitor& saveMonitor)
    : TeamSyncBaseOperation(model), m_teamSession(teamSession), m_apiClient(apiClient),
      m_saveMonitor(saveMonitor) {}

std::shared_ptr<TeamSyncPrepareSyncOperation> TeamSyncPrepareSyncOperation::self() {
    return std::static_pointer_cast<TeamSyncPrepareSyncOperation>(shared_from_this());
}

void TeamSyncPrepareSyncOperation::performOperation() {
    // The session belongs to the main thread.
    MainQueue::async(whileOwned([self = self()] { self->prepareSyncAndCheckUserState(); }));
}

void TeamSyncPrepareSyncOperation::prepareSyncAndCheckUserState() {
    LocalPreferences& preferences = model().localPreferences();
    const double lastSync = preferences.lastTeamSyncSince1970();
    const double now = double(Clock::now().toMSecsSinceEpoch()) / 1000.0;
    const std::optional<TeamMember>& member = m_teamSession.member();
    const std::optional<QString> memberID = member ? std::optional(member->id()) : std::nullopt;
    const bool memberChanged = preferences.lastLoggedInUserID() != memberID;
    preferences.setLastLoggedInUserID(memberID);
    if (memberChanged) {
        // What another member left unsent is not this member's to send.
        wipe();
    } else if (now - lastSync > maxAbsenceSeconds) {
        sendPendingChanges(newSyncToken());
    } else {
        LOG_TO_FILE(QStringLiteral("Nothing to do… continue"));
        finishOperation();
    }
}

void TeamSyncPrepareSyncOperation::sendPendingChanges(const QString& syncToken) {
    if (m_saveMonitor.pendingChangeCount() == 0) {
        wipe();
        return;
    }
    sendRound(m_apiClient, m_saveMonitor, std::nullopt, syncToken, false, {},
              [self = self(), syncToken](const APIClient::SyncReply& reply, const Round& round) {
                  if (self->isOwnerGone())
                      return;
                  if (!reply.success) {
                      LOG_TO_FILE(QStringLiteral("Team changes not yet sent could not be sent: keeping the "
                                                 "team data instead of deleting it"));
                      self->finishOperation();
                      return;
                  }
                  markSent(self->m_saveMonitor, round);
                  self->m_saveMonitor.confirmProcessedChanges();
                  if (hasMoreToSend(self->m_saveMonitor, round))
                      self->sendPendingChanges(syncToken);
                  else
                      self->wipe();
              });
}

void TeamSyncPrepareSyncOperation::wipe() {
    ObjectContext* context = model().backgroundContext();
    if (!context) {
        finishOperation();
        return;
    }
    m_saveMonitor.setMonitoringEnabled(false);
    context->perform(whileOwned([self = self()] {
        self->deleteAllTeamData();
        MainQueue::async(self->whileOwned([self] {
            LOG_TO_FILE(QStringLiteral("User changed, deleting team projects & tasks"));
            self->model().coreDataCoordinator().save(self->whileOwned([self] {
                resetMonitor(self->m_saveMonitor);
                MainQueue::asyncAfter(monitorPauseMs, self->whileOwned([self] {
                    resetMonitor(self->m_saveMonitor);
                    self->m_saveMonitor.setMonitoringEnabled(true);
                    self->finishOperation();
                }));
            }));
        }));
    }));
}
