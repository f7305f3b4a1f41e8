#pragma once

#include "app/Classes/import/BasicImporter.h"

#include <QtCore/QString>

#include <memory>

class ObjectContext;
class ObjectStore;
class QTemporaryDir;

// Imports one of the program's own backups: adds it to the data, matching objects by their
// unique identifier, or replaces the data with it. The backup is never opened in place: a
// working copy in a private temporary folder is opened (and upgraded when older), and the
// folder goes when the import ends. Everything the import writes reaches the store in one
// save, so a failed or cancelled import leaves the data as it was.
//
// Adding keeps newer data: a record found by identifier is overwritten only when the
// backup's copy was changed later, and keeps the backup's `lastModified`; categories,
// projects, tasks and absences that exist already are left alone, and objects the backup
// holds as deleted (a negative revision) are not brought back.
class Velt3BackupImporter : public BasicImporter {
public:
    Velt3BackupImporter(QString backupURL, DataModel& model, SyncController& syncController);
    ~Velt3BackupImporter() override;

    std::optional<ImportError> prepareImportData() override;

    // The folder of the working copy while the import needs it; empty otherwise.
    QString workingFolder() const;

protected:
    void importData(bool replaceExisting) override;

private:
    struct Backup;
    void closeBackup();
    void importFinished(bool saved);

    QString m_backupURL;
    std::unique_ptr<QTemporaryDir> m_workingFolder;
    std::shared_ptr<ObjectStore> m_backupStore;
    std::unique_ptr<ObjectContext> m_backupContext;
};
