#pragma once

#include "app/Classes/import/BasicImporter.h"

#include <QtCore/QString>

#include <memory>

class PreviousStore;
class QTemporaryDir;

// Imports a store file of the previous major version: adds it to the data, matching objects
// by their unique identifier, or replaces the data with it. The file is read from a working
// copy in a private temporary folder, removed once it has been read; everything the import
// writes reaches the store in one save.
//
// Categories, projects, tasks and records carry over by their attribute names. A
// fixed-rate task with items stays a fixed-rate task with its items; one without becomes an
// item of its project's group of fixed-rate items. Objects already present are left as they
// are, but tasks already present still receive the sub-tasks and records they lack; objects
// deleted in the file (a negative revision) are not imported.
class Velt2BackupImporter : public BasicImporter {
public:
    Velt2BackupImporter(QString backupURL, DataModel& model, SyncController& syncController);
    ~Velt2BackupImporter() override;

    std::optional<ImportError> prepareImportData() override;

protected:
    void importData(bool replaceExisting) override;

private:
    void importFinished(bool saved);

    QString m_backupURL;
    std::shared_ptr<const PreviousStore> m_store;
};
