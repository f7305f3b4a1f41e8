#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

class EventProtocol;
class Operation;

// What the sync chain needs of an engine that lives elsewhere: the team engine
// (app/Classes/team) and the calendar engine plug in here. An engine that has not plugged
// in is off: its step is left out of the chain.
struct SyncEngineSlot {
    // Announces syncStarted (0), syncUpdated (1) and syncFinished (2).
    EventProtocol* events = nullptr;
    // Team: a member is logged in. Calendar: calendar sync is on and a calendar is chosen.
    std::function<bool()> isOn;
    std::function<bool()> isSyncing;
    // Its save monitor or change store holds something not sent yet.
    std::function<bool()> hasPendingChanges;
    // The chain step: starts a sync on the main thread and finishes when it is over.
    std::function<std::shared_ptr<Operation>()> makeOperation;
    // Team: switch its save monitor on when logged in. Calendar: follow the stored switch.
    std::function<void()> setup;
    // Stops its queue and requests and clears its syncing flag.
    std::function<void()> cancel;
    // Team: forget the revision and sync anew. Calendar: mark every record changed.
    std::function<void()> forceFullSync;
    // Team only: the token of the last sync, compared with a push's "sync_token".
    std::function<QString()> currentSyncToken;

    bool isPluggedIn() const { return events && isOn && isSyncing && makeOperation; }
};
