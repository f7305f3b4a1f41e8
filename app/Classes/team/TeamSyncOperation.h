#pragma once

#include "Plinth/AsyncOperation.h"

class TeamSync;

// The team's step in the chain of syncs: runs one team sync and finishes with it, at once
// when one runs already.
class TeamSyncOperation final : public AsyncOperation {
public:
    // The engine outlives the operation.
    explicit TeamSyncOperation(TeamSync& teamSync);

    void performOperation() override;
    // Cancels the engine's work too.
    void cancel() override;

private:
    TeamSync& m_teamSync;
};
