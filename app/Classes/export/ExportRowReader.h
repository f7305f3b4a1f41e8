#pragma once

#include "app/Classes/export/BaseExporter.h"
#include "app/Classes/model/DataModel.h"

#include <QtCore/QStringList>

#include <functional>

class ObjectContext;

// Reads the records of a query and turns them into export rows part by part, each part on
// a context of its own that is gone with the part's records before the next is read, so
// that an export of a large store never holds more than one part's records. A part is a
// run of whole local days, so that a task's day is merged within one part, and the parts
// follow the query's order, so that their rows in turn are the rows of all records at
// once. Unsaved changes of the view context are not in the store for another context to
// see: with any, the records are read there in one part.
class ExportRowReader {
public:
    using Part = BaseExporter::RowPart;
    static constexpr int kRecordsPerPart = 10000;

    // The query's parents are resolved to their tasks' identifiers here, in the view
    // context. A query with a limit is read in one part.
    ExportRowReader(DataModel& model, DataModel::RecordQuery query, int recordsPerPart = kRecordsPerPart);

    // Calls `part` with each part's rows in order. Called on the main thread.
    void read(const BaseExporter& exporter, BaseExporter::ClusterOption cluster, const Part& part);
    // The identifiers of the records the last read turned into rows, in order.
    const QStringList& recordIDs() const { return m_recordIDs; }

private:
    // The query cut into runs of whole days of about `m_recordsPerPart` records each; the
    // context counts the records, at most `total` of them.
    QList<DataModel::RecordQuery> partQueries(ObjectContext& context, qsizetype& total) const;

    DataModel& m_model;
    DataModel::RecordQuery m_query;
    int m_recordsPerPart;
    QStringList m_recordIDs;
};
