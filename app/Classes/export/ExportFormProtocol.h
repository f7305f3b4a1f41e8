#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

class ATaskRecord;

// What every export options form answers: the records its options select, marking them
// billed once the file is saved, and the base name of that file.
class ExportFormProtocol {
public:
    virtual ~ExportFormProtocol() = default;

    virtual QList<ATaskRecord*> exportRecords() = 0;
    virtual void markRecordsAsBilled() = 0;
    // Without extension; empty when the form has no complete period.
    virtual QString fileName() const = 0;
};
