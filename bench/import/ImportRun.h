#pragma once

#include "app/Classes/import/BasicImporter.h"

#include "EventWait.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

// Runs a prepared importer to its end as the import sheet does: the caller lets go of it once
// started, and the import keeps itself alive until everything is stored.
inline void runImport(std::shared_ptr<BasicImporter> importer, bool replaceExisting) {
    std::weak_ptr<BasicImporter> running = importer;
    importer->startImport(replaceExisting);
    importer.reset();
    runEventsUntil([&] { return running.expired(); });
}

// Runs events until no background context's thread is left. The context an import saved in
// frees its objects on its own thread after the import has ended: a benchmark started
// meanwhile would count that memory, and that work, as its own.
inline void waitForBackgroundContexts() {
    runEventsUntil([] {
        const QDir threads(QStringLiteral("/proc/self/task"));
        for (const QString& thread : threads.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name(threads.filePath(thread + QStringLiteral("/comm")));
            if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "tmpBgContext")
                return false;
        }
        return true;
    });
}
