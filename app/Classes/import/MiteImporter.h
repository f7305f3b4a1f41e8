#pragma once

#include "app/Classes/import/BasicImporter.h"
#include "app/Classes/import/ImportReport.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Imports the XML export of the mite time-tracking service: customers become categories,
// projects with time entries become projects, each service used in a project becomes a
// timed task of that project, and time entries become time entries. Objects are found by
// the identifiers mite gives them, so importing the same export again updates what the
// first import made instead of copying it.
//
// The whole file is read and checked before anything is written: a file that is no
// well-formed XML, or that declares a document type (and with it entities), ends the import
// with the line and column of the fault and stores nothing. A time entry without a usable
// day, creation time or duration is left out rather than stored as a timer that runs; the
// report that the user is shown at the end names it. Everything the import writes reaches
// the store in one save; a cancelled import stores nothing.
class MiteImporter : public BasicImporter {
public:
    // Reads the file as UTF-8, else as Windows-1252; an unreadable file reads as no text.
    MiteImporter(const QString& url, DataModel& model, SyncController& syncController);
    ~MiteImporter() override;

    std::optional<ImportError> prepareImportData() override;

    // What the last import stored (made or updated) and what it left out, by mite's
    // identifiers.
    struct Report {
        qsizetype imported = 0;
        ImportLeftOut withoutTimes;
    };
    const Report& report() const { return m_report; }

protected:
    void importData(bool replaceExisting) override;

private:
    void importFinished(bool saved, const std::optional<ImportError>& error);

    QByteArray m_utf8;
    Report m_report;
};
