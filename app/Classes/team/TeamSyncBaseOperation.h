#pragma once

#include "app/Classes/model/CoreDataSaveMonitor.h"
#include "app/Classes/team/APIClient.h"
#include "Plinth/AsyncOperation.h"

#include <functional>
#include <memory>
#include <optional>

class DataModel;

// Base of the operations that the team sync runs one at a time on its serial queue: the
// wipe of the team data and the round trip to the team server that several of them share.
class TeamSyncBaseOperation : public AsyncOperation {
public:
    using ProgressHandler = std::function<void(double progress)>;

    // The model outlives the operation.
    explicit TeamSyncBaseOperation(DataModel& model);

    // Receives the progress of the whole operation, from 0 to 1. Set it before queueing.
    void setProgressHandler(ProgressHandler handler) { m_progressHandler = std::move(handler); }
    // The life of the engine that queues the operation, which holds the save monitor and
    // outlives none of it: once it is gone, waiting steps end without running. Set it before
    // queueing.
    void setOwner(std::weak_ptr<int> life) {
        m_owner = std::move(life);
        m_hasOwner = true;
    }

    // Deletes every record, category, project, task and sub-task of the team source in the
    // context of the calling thread, quietly; the caller saves.
    void deleteAllTeamData();

protected:
    // What one round sent, and how many changes were pending when it began.
    struct Round {
        CoreDataSaveMonitor::PendingChanges sent;
        qsizetype pendingAtStart = 0;
    };
    using RoundCompletion = std::function<void(const APIClient::SyncReply& reply, const Round& round)>;

    DataModel& model() const { return m_model; }
    const ProgressHandler& progressHandler() const { return m_progressHandler; }
    // The engine that queued the operation is gone (never when none was set).
    bool isOwnerGone() const { return m_hasOwner && m_owner.expired(); }
    // `step`, made to run only while the engine that queued the operation lives: for what
    // waits on another queue, a save or a delay.
    std::function<void()> whileOwned(std::function<void()> step) const;

    // Switches monitoring off and forgets every pending change and those of the current round.
    static void resetMonitor(CoreDataSaveMonitor& monitor);
    // One round of "v1/sync" carrying up to 500 pending changes, none when `pullOnly`. On the
    // main thread.
    static void sendRound(APIClient& apiClient, CoreDataSaveMonitor& monitor,
                          const std::optional<QString>& revision, const QString& syncToken, bool pullOnly,
                          APIClient::Progress progress, RoundCompletion completion);
    // The server took the round's changes: the next confirmation takes them off the pending ones.
    static void markSent(CoreDataSaveMonitor& monitor, const Round& round);
    // After the confirmation: pending changes are left and the round moved them on, so
    // another round gets further. Changes that no round can collect stop the rounds.
    static bool hasMoreToSend(const CoreDataSaveMonitor& monitor, const Round& round);
    // A new token that names one sync towards the server.
    static QString newSyncToken();

private:
    DataModel& m_model;
    ProgressHandler m_progressHandler;
    std::weak_ptr<int> m_owner;
    bool m_hasOwner = false;
};
