#include "app/Classes/import/BasicImporter.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/sync/SyncController.h"

#include "Plinth/Localization.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

BasicImporter::BasicImporter(DataModel& model, SyncController& syncController)
    : m_model(model), m_syncController(syncController) {}

BasicImporter::~BasicImporter() = default;

void BasicImporter::startImport(bool replaceExisting) {
    if (m_isStarted)
        return;
    m_isStarted = true;
    // The registration holds the importer: nobody else keeps a running import.
    std::shared_ptr<BasicImporter> self = shared_from_this();
    m_model.addObserver(
        this, [self](EventProtocol*, const QVariant&) { self->cancelImport(); },
        DataModel::Event::databaseImportingCancelled);
    m_syncController.performAction(SyncController::Event::syncStarted);
    importData(replaceExisting);
}

void BasicImporter::updateProgress(const std::optional<QString>& text, double progress) {
    if (isCancelled())
        return;
    const QString line =
        localized(QStringLiteral("BackupRestoreTaskAndRecords")).arg(text.value_or(QString()));
    m_model.performAction(DataModel::Event::databaseImporting, ProgressData{progress, line}.variant());
}

void BasicImporter::cancelImport() {
    if (m_isFinished)
        return;
    const std::shared_ptr<BasicImporter> keepAlive = shared_from_this();
    m_isCancelled = true;
    finishImport();
    m_model.coreDataCoordinator().save();
}

void BasicImporter::finishImport(const std::optional<ImportError>& error) {
    if (m_isFinished)
        return;
    m_isFinished = true;
    m_error = error;
    // Dropping the registration may release the last reference to this importer.
    const std::shared_ptr<BasicImporter> keepAlive = shared_from_this();
    m_model.removeObserver(this);
    m_model.performAction(DataModel::Event::databaseImportingDone,
                          error ? QVariant(error->detailedError) : QVariant());
    m_syncController.performAction(SyncController::Event::syncFinished);
}

bool BasicImporter::copyStoreFile(const QString& source, const QString& copy) {
    const QString log = source + QStringLiteral("-wal");
    return QFileInfo(source).isFile() && QFile::copy(source, copy) &&
           (!QFile::exists(log) || QFile::copy(log, copy + QStringLiteral("-wal")));
}
