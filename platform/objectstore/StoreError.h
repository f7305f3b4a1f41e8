#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

class ManagedObject;

// One value that failed validation: the object, the key and the value it held.
struct ValidationFailure {
    ManagedObject* object = nullptr;
    QString key;
    QVariant value;
    QString message;
};

// What went wrong in the store. Errors are values handed to the caller.
struct StoreError {
    enum class Code {
        none,
        // One object failed validation: `failures` holds it.
        validationFailed,
        // Several objects failed validation: `failures` holds each of them.
        multipleValidationErrors,
        // The transaction of a save could not be written; nothing of it reached the file.
        incompleteSave,
        // The file could not be opened or its tables could not be made, for a reason other
        // than the read-only, foreign and damaged files below.
        openFailed,
        // The file was written by a newer model than the one at hand.
        newerModelVersion,
        // An upgrade step of an older file failed; the file was left as it was.
        migrationFailed,
        // A fetch or count could not be run.
        fetchFailed,
        // A copy of the store could not be made.
        copyFailed,
        // The file can only be read.
        readOnlyFile,
        // The folder cannot be written: the file, or the write-ahead log beside it, cannot be made.
        readOnlyFolder,
        // The file is a database of another program.
        notAStore,
        // The file is damaged, or no database at all.
        damaged,
    };

    Code code = Code::none;
    QString message;
    QList<ValidationFailure> failures;
    // The store file that could not be opened or upgraded; empty for the errors of a store in use.
    QString path;

    bool isError() const { return code != Code::none; }
    QString description() const;
};

Q_DECLARE_METATYPE(StoreError)
