#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class ATaskRecord;
class DataModel;
class QMimeData;

// The records screen's share of the clipboard: copied rows are written as their identifiers
// (an XML property list, for paste), as tab-separated lines with a total (for spreadsheets
// and text editors) and as the billable items of their records as they are at the copy (for
// the invoicing application); paste reads the identifiers back.
class RecordsClipboard {
public:
    static constexpr const char* identifiersType = "example.quendle.Velt2.TimeEntry.uniqueID";
    // A larger property list is refused: no copy of ours comes near it.
    static constexpr qsizetype maximumIdentifiersSize = 16 * 1024 * 1024;

    explicit RecordsClipboard(DataModel& model);
    ~RecordsClipboard();

    // The clipboard's content: `records` are those of the copied record rows, in row order;
    // `identifiers` those of the copied record and absence rows. The caller owns it.
    QMimeData* mimeData(const QList<ATaskRecord*>& records, const QStringList& identifiers,
                        bool showRevenue) const;
    // One line per record and the total line, joined by line feeds.
    static QString text(const QList<ATaskRecord*>& records, bool showRevenue);
    // Start, project, task, the time column's lines, the value and the note, tab-separated.
    static QString clipboardLine(const ATaskRecord& record, bool showRevenue);
    static QByteArray identifiersPropertyList(const QStringList& identifiers);

    // The identifiers on the clipboard, with empty, overlong and control-character ones left
    // out; none without the identifier type or when it is not a property list of an array of
    // texts.
    static std::optional<QStringList> identifiers(const QMimeData* content);
    // Whether the clipboard holds at least one identifier: paste is possible.
    static bool holdsIdentifiers(const QMimeData* content);
    // The live records of the content's identifiers, in the content's order, each once;
    // identifiers of records that are gone are ignored. None when no identifiers can be read.
    std::optional<QList<ATaskRecord*>> pastedRecords(const QMimeData* content) const;

private:
    DataModel& m_model;
};
