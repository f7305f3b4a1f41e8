#pragma once

#include <functional>

class CoreDataCoordinator;
class ObjectContext;

// Runs `block` at once on a new context of the coordinator's store that is
// `CoreDataCoordinator::context()` meanwhile. The context and every object it made are gone
// when this returns, so that a read of more records than should be in memory at once can
// go part by part. Nothing is saved; unsaved changes of the view context are not seen.
// Does nothing before the store has loaded. Called on the main thread.
void readInTemporaryContext(CoreDataCoordinator& coordinator,
                            const std::function<void(ObjectContext& context)>& block);
