#include "ExportFixture.h"

#include "app/Classes/export/BaseExporter.h"
#include "app/Classes/export/ExportRowReader.h"

using Row = BaseExporter::ExportRow;
using Cluster = BaseExporter::ClusterOption;

namespace {

// Every value of each row: rows compare equal by identifier alone.
QStringList described(const QList<Row>& rows) {
    QStringList lines;
    for (const Row& row : rows) {
        QStringList values{row.id,
                           BaseExporter::rawValue(row.type),
                           row.timeStart.toString(Qt::ISODateWithMs),
                           row.timeEnd.toString(Qt::ISODateWithMs),
                           row.categoryID,
                           row.category,
                           row.projectID,
                           row.project,
                           row.taskID,
                           row.task,
                           row.subtaskID,
                           row.subtask};
        for (double number : {row.duration, row.exactDuration, row.days, row.distance, row.quantity, row.rate,
                              row.sum, double(row.roundingMinutes), double(row.roundingMethod)})
            values.append(QString::number(number, 'g', 17));
        values << row.notes.join(QLatin1Char('|')) << row.usernames.join(QLatin1Char('|'))
               << row.userIDs.join(QLatin1Char('|')) << QString::number(row.clustered)
               << QString::number(int(row.billingState));
        lines.append(values.join(QLatin1Char(';')));
    }
    return lines;
}

} // namespace

class ExportRowReaderTest : public ExportFixture {
protected:
    // Records on 29 February, on both days the clocks change, late in the evening and at
    // the same minute, saved.
    void storeRecords() {
        setTeam();
        for (const QDateTime& start :
             {at(2024, 2, 29, 8), at(2024, 2, 29, 10), at(2024, 2, 29, 23, 30), at(2024, 3, 1, 0, 10),
              at(2024, 3, 30, 23), at(2024, 3, 31, 1, 30), at(2024, 3, 31, 3, 30),
              at(2024, 3, 31, 23, 59, 59), at(2024, 10, 27, 1, 30), at(2024, 10, 27, 4), at(2024, 10, 28, 9),
              at(2024, 10, 28, 9)})
            noted(record(design, start, 1800), start.toString(Qt::ISODate));
        record(sketch, at(2024, 2, 29, 9), 600, QStringLiteral("m-2"));
        record(sketch, at(2024, 3, 31, 12), 3660);
        trip(at(2024, 3, 31, 14), 12000);
        item(at(2024, 10, 27, 16));
        auto* billed = record(design, at(2024, 10, 27, 17), 900);
        billed->setValue(QStringLiteral("billingState"), 1);
        // The synced preferences the environment reads are made on first use.
        environment();
        ASSERT_TRUE(view->save());
    }

    static DataModel::RecordQuery period() {
        DataModel::RecordQuery query;
        query.from = at(2024, 2, 1);
        query.to = at(2024, 11, 30, 23, 59, 59);
        return query;
    }

    // The rows of each part, read in parts of about `recordsPerPart` records.
    QList<QList<Row>> readParts(Cluster cluster, int recordsPerPart, QStringList* recordIDs = nullptr) {
        const BaseExporter exporter(environment());
        ExportRowReader reader(*model, period(), recordsPerPart);
        QList<QList<Row>> parts;
        reader.read(exporter, cluster, [&](const QList<Row>& rows, qsizetype) { parts.append(rows); });
        if (recordIDs)
            *recordIDs = reader.recordIDs();
        return parts;
    }

    static QList<Row> joined(const QList<QList<Row>>& parts) {
        QList<Row> rows;
        for (const QList<Row>& part : parts)
            rows.append(part);
        return rows;
    }
};

// Parts of whole days in order give the rows of all records at once, merged days included,
// however small the parts.
TEST_F(ExportRowReaderTest, RowsReadInPartsAreTheRowsOfAllRecordsAtOnce) {
    storeRecords();
    const QList<ATaskRecord*> records = model->records(period());
    ASSERT_FALSE(view->hasChanges()) << "read from the store";
    ASSERT_EQ(records.size(), 17);
    QStringList ids;
    for (const ATaskRecord* record : records)
        ids.append(record->uniqueID());
    const BaseExporter exporter(environment());
    for (Cluster cluster : {Cluster::none, Cluster::taskDay}) {
        const QStringList whole = described(exporter.exportRows(records, cluster));
        for (int recordsPerPart : {1, 3, 100000}) {
            QStringList readIDs;
            const QList<QList<Row>> parts = readParts(cluster, recordsPerPart, &readIDs);
            EXPECT_EQ(described(joined(parts)), whole) << int(cluster) << " " << recordsPerPart;
            EXPECT_EQ(readIDs, ids) << "the records of the rows, in order";
            if (recordsPerPart == 1) {
                EXPECT_GE(parts.size(), 5) << "small parts";
            }
        }
    }
    EXPECT_EQ(joined(readParts(Cluster::taskDay, 1)).size(), 10) << "merged within each day";
}

// A background context sees only what was saved: changes still waiting for their save are
// read where they are.
TEST_F(ExportRowReaderTest, UnsavedChangesAreInTheRows) {
    storeRecords();
    auto* late = noted(record(design, at(2024, 11, 2, 9), 600), QStringLiteral("unsaved"));
    model->records(period()).first()->setValue(QStringLiteral("note"), QStringLiteral("changed"));
    const QList<Row> rows = joined(readParts(Cluster::none, 1));
    ASSERT_EQ(rows.size(), 18);
    EXPECT_EQ(rows.first().notes, QStringList{QStringLiteral("changed")});
    EXPECT_EQ(rows.last().id, late->uniqueID());
}
