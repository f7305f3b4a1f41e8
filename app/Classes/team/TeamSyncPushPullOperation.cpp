#include "app/Classes/team/TeamSyncPushPullOperation.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/CoreDataSyncObjectResolver.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "platform/dispatch/MainQueue.h"
#include "Plinth/Clock.h"
#include "Plinth/Localization.h"
#include "Plinth/Logger.h"

#include <algorithm>

namespace {

constexpr double finalSaveDelay = 5.0;
constexpr int reloadPauseMs = 1000;

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

struct TeamSyncPushPullOperation::Private {
    Private(bool pullOnly, TeamSession& teamSession, APIClient& apiClient, CoreDataSaveMonitor& saveMonitor,
            CoreDataSyncObjectResolver& syncObjectResolver)
        : pullOnly(pullOnly), teamSession(teamSession), apiClient(apiClient), saveMonitor(saveMonitor),
          syncObjectResolver(syncObjectResolver) {}

    const bool pullOnly;
    TeamSession& teamSession;
    APIClient& apiClient;
    CoreDataSaveMonitor& saveMonitor;
    CoreDataSyncObjectResolver& syncObjectResolver;
    QString currentSyncToken = newSyncToken();
    std::optional<QString> lastSyncStatus;
    QSet<QString> processedUniqueIDs;
    int totalFollowUpCount = 0;
    int currentSyncFollowUpCount = 0;
    // The member of a reply whose role changed while changes were still pending: it takes
    // over, and the team data is reloaded, once they are sent.
    std::optional<TeamMember> memberAfterUpload;
    // What this operation sent, by change key. A reply cut at the revision limit gives a
    // revision below the revisions of the changes sent with it, so the next round brings
    // them back: this computer's own copy, older than what the user did meanwhile. Only an
    // object changed here since is spared it; otherwise the same text may be another
    // member's change back to it.
    QHash<QString, QJsonObject> sentUpdates;
    QSet<QString> sentDeletions;

    void rememberSent(const Round& round) {
        for (const QJsonObject& update : round.sent.updates)
            sentUpdates.insert(changeKeyOf(update), update);
        for (const CoreDataSaveMonitor::Deletion& deletion : round.sent.deletions)
            sentDeletions.insert(CoreDataSaveMonitor::changeKey(deletion.entityName, deletion.uniqueID));
    }
    bool isOwnUpdate(const QJsonObject& update) const {
        const QString key = changeKeyOf(update);
        const auto sent = sentUpdates.constFind(key);
        return sent != sentUpdates.constEnd() && *sent == update && saveMonitor.pendingCounter(key);
    }
    bool isOwnDeletion(const QJsonObject& deletion) const {
        const QString key = changeKeyOf(deletion);
        return sentDeletions.contains(key) && saveMonitor.pendingCounter(key);
    }
    static QString changeKeyOf(const QJsonObject& change) {
        return CoreDataSaveMonitor::changeKey(change.value(QStringLiteral("type")).toString(),
                                              change.value(QStringLiteral("id")).toString());
    }
};

TeamSyncPushPullOperation::TeamSyncPushPullOperation(bool pullOnly, DataModel& model,
                                                     TeamSession& teamSession, APIClient& apiClient,
                                                     CoreDataSaveMonitor& saveMonitor,
                                                     CoreDataSyncObjectResolver& syncObjectResolver)
    : TeamSyncBaseOperation(model),
      d(std::make_unique<Private>(pullOnly, teamSession, apiClient, saveMonitor, syncObjectResolver)) {}

TeamSyncPushPullOperation::~TeamSyncPushPullOperation() = default;

QString TeamSyncPushPullOperation::currentSyncToken() const {
    return d->currentSyncToken;
}

std::optional<QString> TeamSyncPushPullOperation::lastSyncStatus() const {
    return d->lastSyncStatus;
}

QSet<QString> TeamSyncPushPullOperation::processedUniqueIDs() const {
    return d->processedUniqueIDs;
}

std::shared_ptr<TeamSyncPushPullOperation> TeamSyncPushPullOperation::self() {
    return std::static_pointer_cast<TeamSyncPushPullOperation>(shared_from_this());
}

void TeamSyncPushPullOperation::performOperation() {
    // The session, the view context and the client's replies live on the main thread.
    MainQueue::async(whileOwned([self = self()] { self->sync(); }));
}

void TeamSyncPushPullOperation::sync() {
    // Signed out meanwhile: there is no one to sync as.
    if (isCancelled() || !d->teamSession.member()) {
        finishOperation();
        return;
    }
    d->lastSyncStatus.reset();
    reportProgress(0);
    sendRound(
        d->apiClient, d->saveMonitor, d->teamSession.clientRevision(), d->currentSyncToken, d->pullOnly,
        [self = self()](double fraction) { self->reportProgress(0.4 * fraction); },
        [self = self()](const APIClient::SyncReply& reply, const Round& round) {
            self->didReceive(reply, round);
        });
}

void TeamSyncPushPullOperation::didReceive(const APIClient::SyncReply& reply, const Round& round) {
    if (isOwnerGone())
        return;
    LOG_TO_FILE(QStringLiteral("synced: user updated? ") + boolText(reply.user.has_value()));
    if (!reply.success) {
        // Nothing is confirmed: the same changes go out with the next sync.
        d->lastSyncStatus = localized(QStringLiteral("CloudDataModelNetworkIssues"));
        LOG_TO_FILE(QStringLiteral("sync failed: ") + *d->lastSyncStatus);
        finishOperation();
        return;
    }
    // Signed out while the round ran: its reply signs no one in again.
    if (!d->teamSession.member()) {
        finishOperation();
        return;
    }
    if (reply.user) {
        const std::optional<TeamMember> member = WorldFormatter::decodeTeamMember(reply.user);
        if (!member) {
            // A member the program cannot read is no member: sign out, tokens too, and keep
            // the team data and its pending changes for the next sign-in.
            LOG_TO_FILE(QStringLiteral("sync: the member of the reply does not decode, signing out"));
            d->apiClient.logout(true);
            finishOperation();
            return;
        }
        if (d->teamSession.member()->role() == member->role()) {
            d->memberAfterUpload.reset();
            d->teamSession.setMember(member);
            d->teamSession.save();
        } else if (d->saveMonitor.pendingChangeCount() == 0) {
            d->teamSession.setMember(member);
            d->teamSession.save();
            reloadDataAfterUserRoleChange();
            return;
        } else {
            // The reload deletes the team data: what the user changed goes out first.
            LOG_TO_FILE(QStringLiteral("sync: the member's role changed, sending pending changes first"));
            d->memberAfterUpload = member;
        }
    }
    processSyncData(reply, round);
}

void TeamSyncPushPullOperation::processSyncData(const APIClient::SyncReply& reply, const Round& round) {
    const bool revisionChanged = reply.revision != d->teamSession.clientRevision();
    LOG_TO_FILE(QStringLiteral("synced: revision %1 updates: %2 deletions: %3")
                    .arg(reply.revision.value_or(QStringLiteral("-")))
                    .arg(reply.updates.size())
                    .arg(reply.deletions.size()));
    LOG_TO_FILE(QStringLiteral("synced: followUp: %1 count: %2")
                    .arg(boolText(reply.followUpSync))
                    .arg(reply.followUpCount));
    d->currentSyncFollowUpCount = reply.followUpCount;
    d->totalFollowUpCount = std::max(d->totalFollowUpCount, reply.followUpCount);
    d->rememberSent(round);
    QList<QJsonObject> updates;
    for (const QJsonObject& update : reply.updates)
        if (!d->isOwnUpdate(update))
            updates.append(update);
    QList<QJsonObject> deletions;
    for (const QJsonObject& deletion : reply.deletions)
        if (!d->isOwnDeletion(deletion))
            deletions.append(deletion);
    const qsizetype own = reply.updates.size() + reply.deletions.size() - updates.size() - deletions.size();
    if (own > 0)
        LOG_TO_FILE(QStringLiteral("synced: %1 changes of this computer's own left out").arg(own));
    d->syncObjectResolver.resolve(
        updates, deletions, [self = self()](double fraction) { self->reportProgress(0.4 + 0.6 * fraction); },
        [self = self(), reply, round, revisionChanged](bool saved) {
            if (self->isOwnerGone())
                return;
            if (!saved) {
                // Neither the revision nor the sent changes move past what the store lacks.
                self->d->lastSyncStatus = localized(QStringLiteral("CloudDataModelNetworkIssues"));
                LOG_TO_FILE(QStringLiteral("sync failed: the received changes were not saved"));
                self->finishOperation();
                return;
            }
            self->model().coreDataCoordinator().save(self->whileOwned(
                [self, reply, round, revisionChanged] { self->didApply(reply, round, revisionChanged); }));
        });
}

void TeamSyncPushPullOperation::didApply(const APIClient::SyncReply& reply, const Round& round,
                                         bool revisionChanged) {
    if (std::optional<TeamMember> member = d->teamSession.member()) {
        member->setLastSync(Clock::now());
        d->teamSession.setMember(member);
    }
    d->teamSession.setClientRevision(reply.revision);
    d->teamSession.save();
    markSent(d->saveMonitor, round);
    d->processedUniqueIDs.unite(d->saveMonitor.processedUniqueIDs());
    // Received changes count as processed too: a local change of the same object made
    // during the round stays pending.
    d->saveMonitor.confirmProcessedChanges();
    LOG_TO_FILE(QStringLiteral("saveMonitor.hasPendingChanges: ") +
                boolText(d->saveMonitor.pendingChangeCount() > 0));

    const bool moreToSend = !d->pullOnly && hasMoreToSend(d->saveMonitor, round);
    if (d->memberAfterUpload && !d->pullOnly && !moreToSend) {
        d->teamSession.setMember(std::exchange(d->memberAfterUpload, std::nullopt));
        d->teamSession.save();
        reloadDataAfterUserRoleChange();
        return;
    }
    if ((reply.followUpSync && revisionChanged) || moreToSend) {
        LOG_TO_FILE(QStringLiteral("Sync More coming…"));
        d->currentSyncFollowUpCount = std::max(0, d->currentSyncFollowUpCount - 1);
        sync();
        return;
    }
    finishSync();
}

void TeamSyncPushPullOperation::finishSync() {
    if (d->memberAfterUpload)
        LOG_TO_FILE(QStringLiteral("sync: the role change waits until the pending changes are sent"));
    d->totalFollowUpCount = 0;
    d->currentSyncFollowUpCount = 0;
    model().applySortOrder();
    model().performAction(DataModel::Event::projectsTasksChanged);
    model().coreDataCoordinator().save(finalSaveDelay);
    model().localPreferences().setLastTeamSyncSince1970(double(Clock::now().toMSecsSinceEpoch()) / 1000.0);
    LOG_TO_FILE(QStringLiteral("Sync: Done"));
    finishOperation();
}

void TeamSyncPushPullOperation::reloadDataAfterUserRoleChange() {
    if (!d->teamSession.member()) {
        finishOperation();
        return;
    }
    d->saveMonitor.setMonitoringEnabled(false);
    // Everything comes again after the wipe, what this computer sent too.
    d->sentUpdates.clear();
    d->sentDeletions.clear();
    d->teamSession.setClientRevision(std::nullopt);
    d->teamSession.save();
    deleteAllTeamData();
    LOG_TO_FILE(QStringLiteral("deleted all team data, re-fetching"));
    model().coreDataCoordinator().save(whileOwned([self = self()] {
        MainQueue::asyncAfter(reloadPauseMs, self->whileOwned([self] {
            resetMonitor(self->d->saveMonitor);
            self->d->saveMonitor.setMonitoringEnabled(true);
            self->sync();
        }));
    }));
}

void TeamSyncPushPullOperation::reportProgress(double roundProgress) {
    if (!progressHandler())
        return;
    // Each round is one share of the rounds the server announced.
    const double total = std::max(d->totalFollowUpCount, 1);
    const double progress = (total - d->currentSyncFollowUpCount - 1 + roundProgress) / total;
    progressHandler()(std::clamp(progress, 0.0, 1.0));
}
