#pragma once

#include "app/Classes/import/BasicImporter.h"

#include "EventWait.h"

#include <memory>

// Runs a prepared importer to its end as the import sheet does: the caller lets go of it once
// started, and the import keeps itself alive until everything is stored.
inline void runImport(std::shared_ptr<BasicImporter> importer, bool replaceExisting) {
    std::weak_ptr<BasicImporter> running = importer;
    importer->startImport(replaceExisting);
    importer.reset();
    runEventsUntil([&] { return running.expired(); });
}
