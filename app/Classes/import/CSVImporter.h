#pragma once

#include "app/Classes/import/BasicImporter.h"
#include "app/Classes/import/CSVColumnGuess.h"
#include "app/Classes/import/CSVDataRow.h"
#include "app/Classes/import/ImportReport.h"
#include "app/Classes/settings/WorldFormatter.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

class ObjectContext;

// Imports a CSV file in the program's own layout (the one the CSV export writes): each
// usable row becomes a record, with the category, project, task and sub-task it names
// found by name or made. The file is read once, when the importer is made, and never
// written; the import lets go of its text when it starts and of the rows once they are
// records, so that a large file is not held again beside the records it became. A caller
// assigns a field key to each column (`setHeaderRow`) before
// `prepareImportData` reads the rows.
//
// Nothing half-done is stored: all rows reach the store in one save, which also deletes
// the old data when the import replaces it, and a cancelled import saves nothing. Rows of
// absences and time entries that would have no end are never stored as entries or running
// timers; the report counts them and names their rows, as it does rows without a day or a
// time.
class CSVImporter : public BasicImporter {
public:
    // A day or a time of an assigned column that no form reads.
    struct UnreadValue {
        qsizetype fileRow = 0;
        // Counted from 1, as the dialog shows the columns.
        qsizetype column = 0;
        QString key;
        QString text;
    };
    // What the last import stored and what it left out, by the rows' `fileRow`.
    struct Report {
        // Values beyond these are counted only.
        static constexpr qsizetype shownUnread = 5;

        int imported = 0;
        ImportLeftOut absences;
        ImportLeftOut withoutEnd;
        ImportLeftOut unusable;
        // Filled by the reading of the rows.
        QList<UnreadValue> unread;
        qsizetype unreadCount = 0;
    };

    // The error domain of the reading's failures.
    static QString errorDomain() { return QStringLiteral("CSVImportError"); }
    // The 22 column keys of the export layout, in its order.
    static const QStringList& fieldKeys();

    CSVImporter(const QString& url, DataModel& model, SyncController& syncController,
                const WorldFormatter& formatter);
    ~CSVImporter() override;

    // The file's text: UTF-8, else Windows-1252, else "not_a_csv".
    QString csvData() const;
    // The same text in UTF-8, as the readers take it.
    const QByteArray& csvBytes() const;
    // ",", ";" or a tab: whichever splits the first 20 rows into the most fields.
    char detectSeparator() const;

    const QStringList& headerRow() const;
    void setHeaderRow(const QStringList& keys);
    bool skipHeaderRow() const;
    void setSkipHeaderRow(bool skip);
    bool importIntoTeam() const;
    void setImportIntoTeam(bool team);
    // The locales whose date and time forms are understood, the current one first.
    const QStringList& locales() const;

    // Where the import announces its end.
    using BasicImporter::model;

    // Fills `processedCSVData` with the usable rows; fails with the domain `errorDomain()`.
    std::optional<ImportError> prepareImportData() override;
    const QList<CSVDataRow>& processedCSVData() const;
    // The rows as the user-assignment step rewrites their users.
    QList<CSVDataRow>& processedCSVData();

    // Every date pattern the reading understands, each once, in text order.
    QStringList dateFormats();
    // The same for times of day.
    QStringList timeFormats();
    // Which kind of day or time the reading takes `text` for.
    CSVColumnGuess::Value valueKind(const QString& text);
    const Report& report() const;
    // Each unread value of the report as a sentence naming its row, column and text.
    QStringList unreadValues() const;
    // Each reason the report gives for rows left out, with the values that could not be read.
    QStringList leftOut() const;

protected:
    void importData(bool replaceExisting) override;

private:
    bool importRows(ObjectContext& context, bool replaceExisting);
    void finishBackgroundImport(bool saved);

    struct Private;
    std::unique_ptr<Private> d;
};
