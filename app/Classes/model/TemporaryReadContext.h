#pragma once

#include <functional>

class CoreDataCoordinator;
class ObjectContext;

// Runs `block` at once on a new private context of the coordinator's store, on that
// context's own thread, as the context `CoreDataCoordinator::context()` answers there, and
// waits for it. The context and every object it made are gone when this returns, so that a
// read of more records than should be in memory at once can go part by part. Nothing is
// saved. Does nothing before the store has loaded. Called from any thread but the block's.
void readInTemporaryContext(CoreDataCoordinator& coordinator,
                            const std::function<void(ObjectContext& context)>& block);
