#pragma once

#include "app/Classes/model/rows/RecordGroup.h"
#include "app/Classes/records/RecordsMenuItem.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <optional>

class ATaskRecord;
class DataModel;
class NonWorkingRecord;

// The records screen's actions on records, without windows: each change is one named undo
// step, requested to be saved after 1.0 s and announced, so that it reaches the disk and the
// sync. Records the user may not change this way are left out of an action on several.
class RecordsActions {
public:
    // Where a new record starts and how long it lasts when added from a row.
    struct Preset {
        QDateTime date;
        double duration = 0;
    };

    static constexpr double saveDelay = 1.0;

    explicit RecordsActions(DataModel& model);

    // The record of a record row; none for other rows and rows outside the list.
    static ATaskRecord* recordAt(const QList<RecordsListRow>& rows, qsizetype row);
    // The absence of an absence-day row.
    static NonWorkingRecord* absenceAt(const QList<RecordsListRow>& rows, qsizetype row);
    // The row's record, or the absence of an absence-day row.
    static ATaskRecord* clickedRecord(const QList<RecordsListRow>& rows, qsizetype row);
    // The records of the record rows among `indexes`, in ascending row order.
    static QList<ATaskRecord*> records(const QList<RecordsListRow>& rows, QList<qsizetype> indexes);
    // The absences of the absence-day rows among `indexes`, in ascending row order, once per row.
    static QList<NonWorkingRecord*> nonWorkingRecords(const QList<RecordsListRow>& rows,
                                                      QList<qsizetype> indexes);
    // What an action on several records acts on: the selected records in row order, then the
    // clicked record when it is not among them.
    static QList<ATaskRecord*> items(const QList<RecordsListRow>& rows, const QList<qsizetype>& selectedRows,
                                     qsizetype row);
    // What a deletion removes: those items and the absences of the selected absence-day rows,
    // each once, as far as the user may delete them.
    static QList<ATaskRecord*> deletedItems(const QList<RecordsListRow>& rows,
                                            const QList<qsizetype>& selectedRows, qsizetype row);
    // The date and duration a new record gets from the row; without one from the row, the
    // current time inside the filter's period, else noon of its last day when that has
    // passed, else noon of its first day.
    static Preset preset(const QList<RecordsListRow>& rows, qsizetype row, const QDateTime& periodStart,
                         const QDateTime& periodEnd);

    // Copies the records in order, one step named "RecordsDuplicateRecord"; what may not be
    // copied or cannot be is passed over. The copies.
    QList<ATaskRecord*> duplicate(const QList<ATaskRecord*>& records);
    // Billed or paid: the first record decides; when it already has that state, all become
    // unbilled, else all get it. One step named by the command.
    void toggleBillingState(RecordsMenuItem command, const QList<ATaskRecord*>& records);
    // One step named "RecordsDeleteRecord".
    void deleteRecords(const QList<ATaskRecord*>& records);

    // The invoicing application owns the billing state of a record it was handed.
    static bool isManagedByGrandTotal(const ATaskRecord* record);
    // The link that shows the record in the invoicing application; none without an identifier.
    static std::optional<QUrl> grandTotalLink(const ATaskRecord* record);

private:
    void finishChange();

    DataModel& m_model;
};
