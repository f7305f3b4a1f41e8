#include "app/Classes/export/ExportRowReader.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/TemporaryReadContext.h"
#include "platform/objectstore/FetchRequest.h"
#include "platform/objectstore/ObjectContext.h"

#include <algorithm>

ExportRowReader::ExportRowReader(DataModel& model, DataModel::RecordQuery query, int recordsPerPart)
    : m_model(model), m_query(std::move(query)), m_recordsPerPart(std::max(1, recordsPerPart)) {
    // The parents are objects of the view context: their tasks are read there once, not in
    // every part's context.
    for (AData* parent : std::as_const(m_query.parents)) {
        for (AData* object : parent->descendants()) {
            if (!object->uniqueID().isEmpty())
                m_query.taskIDs.append(object->uniqueID());
        }
    }
    m_query.parents.clear();
}

QList<DataModel::RecordQuery> ExportRowReader::partQueries(ObjectContext& context, qsizetype& total) const {
    total = 0;
    if (m_query.limit || !m_query.from.isValid() || !m_query.to.isValid() || m_query.to < m_query.from)
        return {m_query};
    // The records the store holds in the period: at least as many as the query selects.
    FetchRequest request(ATaskRecord::entityName());
    request.predicate =
        Predicate::compare(QStringLiteral("timeStart"), Predicate::Operator::greaterOrEqual, m_query.from) &&
        Predicate::compare(QStringLiteral("timeStart"), Predicate::Operator::lessOrEqual, m_query.to);
    total = context.count(request);
    const QDate first = m_query.from.toLocalTime().date();
    const QDate last = m_query.to.toLocalTime().date();
    const qint64 partCount = std::max<qint64>(1, (total + m_recordsPerPart - 1) / m_recordsPerPart);
    const qint64 daysPerPart = std::max<qint64>(1, (first.daysTo(last) + partCount) / partCount);

    QList<DataModel::RecordQuery> parts;
    DataModel::RecordQuery part = m_query;
    for (QDate day = first.addDays(daysPerPart); day <= last; day = day.addDays(daysPerPart)) {
        // A day a time zone skipped has no start; its records, if any, join a neighbour.
        const QDateTime start = day.startOfDay();
        if (!start.isValid() || start <= part.from)
            continue;
        part.to = start.addMSecs(-1);
        parts.append(part);
        part.from = start;
    }
    part.to = m_query.to;
    parts.append(part);
    if (!m_query.ascending)
        std::reverse(parts.begin(), parts.end());
    return parts;
}

void ExportRowReader::read(const BaseExporter& exporter, BaseExporter::ClusterOption cluster,
                           const Part& part) {
    m_recordIDs.clear();
    CoreDataCoordinator& coordinator = m_model.coreDataCoordinator();
    ObjectContext* view = coordinator.viewContext();
    if (!view)
        return;
    // The identifiers are gathered in one text: each held on its own, they would keep the
    // memory of the records around them from being used again.
    QString idText;
    QList<qsizetype> idEnds;
    qsizetype comingRecords = 0;
    const auto readPart = [&](const QList<ATaskRecord*>& records) {
        for (const ATaskRecord* record : records) {
            idText += record->uniqueID();
            idEnds.append(idText.size());
        }
        part(exporter.exportRows(records, cluster), std::max(comingRecords, records.size()));
        comingRecords = std::max<qsizetype>(0, comingRecords - records.size());
    };
    if (view->hasChanges()) {
        readPart(m_model.records(m_query));
    } else {
        // Each part on a context of its own, gone with the part's records before the next.
        const QList<DataModel::RecordQuery> queries = partQueries(*view, comingRecords);
        for (const DataModel::RecordQuery& query : queries)
            readInTemporaryContext(coordinator, [&](ObjectContext&) { readPart(m_model.records(query)); });
    }
    m_recordIDs.reserve(idEnds.size());
    qsizetype start = 0;
    for (const qsizetype end : std::as_const(idEnds)) {
        m_recordIDs.append(idText.mid(start, end - start));
        start = end;
    }
}
