#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <atomic>
#include <memory>
#include <optional>

class DataModel;
class SyncController;

// Why an importer could not prepare its source. `detailedError` is the text the callers
// show; `domain` and `code` say which part of the program refused.
struct ImportError {
    QString domain = QStringLiteral("DataModelErrorDomain");
    int code = 500;
    QString detailedError;
};

// Base of every importer: the protocol by which an import is prepared, started, reports its
// progress, is cancelled and announces its end. The rest of the program sees an import only
// through the data model's importing events and the sync controller's start and end. An
// importer is used once; after `startImport` its cancel registration keeps it alive until
// it has finished.
class BasicImporter : public QObject, public std::enable_shared_from_this<BasicImporter> {
public:
    // The value `databaseImporting` carries, as the pair of progress and text that the
    // progress alert reads.
    struct ProgressData {
        double progress = 0;
        QString text;
        QVariant variant() const { return QVariantList{progress, text}; }
    };

    BasicImporter(DataModel& model, SyncController& syncController);
    ~BasicImporter() override;

    // On the main thread, before `startImport`. An importer that failed here must not be
    // started.
    virtual std::optional<ImportError> prepareImportData() = 0;
    // On the main thread: registers for cancellation, announces the start and imports.
    void startImport(bool replaceExisting);
    // From any thread; nothing once cancelled.
    void updateProgress(const std::optional<QString>& text, double progress);
    // Stops the import at its next test of `isCancelled` and announces the end at once.
    void cancelImport();

    // From any thread, between units of work.
    bool isCancelled() const { return m_isCancelled.load(); }
    bool isFinished() const { return m_isFinished; }
    // Why a started import failed; none while it runs, after success and after cancelling.
    const std::optional<ImportError>& importError() const { return m_error; }

protected:
    // The import itself; hands its work to a background context and ends through
    // `finishImport` on the main thread.
    virtual void importData(bool replaceExisting) = 0;
    // On the main thread: announces the end once (with the error's text as the data of
    // `databaseImportingDone` when it failed) and drops the cancel registration.
    void finishImport(const std::optional<ImportError>& error = std::nullopt);

    DataModel& model() const { return m_model; }
    // Copies a store file to `copy`, with the log beside it that holds its latest saves when it
    // was copied while in use. Answers whether everything there was got copied.
    static bool copyStoreFile(const QString& source, const QString& copy);

private:
    DataModel& m_model;
    SyncController& m_syncController;
    std::atomic<bool> m_isCancelled = false;
    bool m_isStarted = false;
    bool m_isFinished = false;
    std::optional<ImportError> m_error;
};
