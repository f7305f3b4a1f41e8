#pragma once

#include "app/Classes/export/ExportEnvironment.h"
#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

// Turns records into export rows: the flat values every document prints about a record, so
// that a record shows the same figures in every format.
class BaseExporter {
public:
    enum class RowType { timed, mileage, fixed, nonworking };
    using ClusterOption = ExportClusterOption;

    struct ExportRow {
        ExportRow();
        // A row of a record's own: its identifier and start.
        ExportRow(QString rowID, QDateTime start);

        QString id;
        QString groupID;
        RowType type = RowType::timed;
        NonWorkingRecord::Subtype nonWorkingSubType = NonWorkingRecord::Subtype::other;
        QDateTime timeStart;
        QDateTime timeEnd;
        QString categoryID;
        QString category;
        QString projectID;
        QString project;
        QString taskID;
        QString task;
        QString subtaskID;
        QString subtask;
        // Seconds after rounding, summed.
        double duration = 0;
        double exactDuration = 0;
        double days = 0;
        // Metres.
        double distance = 0;
        double quantity = 0;
        double rate = 0;
        // Summed, then rounded to the money's fraction digits.
        double sum = 0;
        qint64 roundingMinutes = 0;
        qint64 roundingMethod = 1;
        QStringList notes;
        QStringList usernames;
        QStringList userIDs;
        bool clustered = false;
        bool isNoteSplitRow = false;
        TaskRecordBillingState billingState = TaskRecordBillingState::unbilled;
        bool isSumRow = false;

        // Rows are the same row when their identifiers are.
        bool operator==(const ExportRow& other) const { return id == other.id; }
    };

    // Takes the rows of one part of an export, the parts in order, with at most how many
    // records this part and those still to come hold, so that a text can be made room
    // for once rather than grown and copied.
    using RowPart = std::function<void(const QList<ExportRow>& rows, qsizetype comingRecords)>;
    // Hands an export's rows to the part function it is given, part by part.
    using RowSource = std::function<void(const RowPart& part)>;

    static QString rawValue(RowType type);
    static std::optional<RowType> rowTypeFromRawValue(const QString& rawValue);

    explicit BaseExporter(ExportEnvironment environment);
    virtual ~BaseExporter() = default;

    // One row per record, or per task (sub-tasks on their own) and day with `taskDay`; by
    // start. Records without a start are left out. Runs on the records' context's thread.
    QList<ExportRow> exportRows(const QList<ATaskRecord*>& records, ClusterOption clusterOption) const;
    // One row per absence and member, with the absence's share of the range; in record order.
    QList<ExportRow> nonWorkingRows(const QList<NonWorkingRecord*>& records, const QDateTime& from,
                                    const QDateTime& to, const std::optional<QString>& memberID) const;

    const ExportEnvironment& environment() const { return m_environment; }

protected:
    // The name of the member whose key ("ID_LOCAL_USER" for the signed-in user) is `userID`.
    std::optional<QString> memberName(const QString& userID) const;

    ExportEnvironment m_environment;
};
