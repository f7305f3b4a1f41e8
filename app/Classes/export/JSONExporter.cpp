#include "app/Classes/export/JSONExporter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace {

QString billingName(TaskRecordBillingState state) {
    switch (state) {
    case TaskRecordBillingState::billed:
        return QStringLiteral("BILLED");
    case TaskRecordBillingState::paid:
        return QStringLiteral("PAID");
    case TaskRecordBillingState::unbilled:
        break;
    }
    return QStringLiteral("UNBILLED");
}

std::optional<QString> roundingMethodName(qint64 method) {
    switch (method) {
    case 0:
        return QStringLiteral("DOWN");
    case 1:
        return QStringLiteral("NEAREST");
    case 2:
        return QStringLiteral("UP");
    default:
        return std::nullopt;
    }
}

} // namespace

QJsonObject JSONExporter::rowObject(const ExportRow& row, const QString& currency) {
    QJsonObject object{
        {QStringLiteral("id"), row.id},
        {QStringLiteral("type"), rawValue(row.type)},
        {QStringLiteral("category"), row.category},
        {QStringLiteral("category_id"), row.categoryID},
        {QStringLiteral("project"), row.project},
        {QStringLiteral("project_id"), row.projectID},
        {QStringLiteral("task"), row.task},
        {QStringLiteral("task_id"), row.taskID},
        {QStringLiteral("subtask"), row.subtask},
        {QStringLiteral("subtask_id"), row.subtaskID},
        {QStringLiteral("duration"), row.duration / 60.0},
        {QStringLiteral("duration_unit"), QStringLiteral("m")},
        {QStringLiteral("distance"), row.distance / 1000.0},
        {QStringLiteral("distance_unit"), QStringLiteral("km")},
        {QStringLiteral("quantity"), row.quantity},
        {QStringLiteral("rate"), row.rate},
        {QStringLiteral("rate_unit"), currency},
        {QStringLiteral("billing"), billingName(row.billingState)},
        {QStringLiteral("sum"), row.sum},
        {QStringLiteral("sum_unit"), currency},
        {QStringLiteral("rounding_minutes"), row.roundingMinutes},
        {QStringLiteral("note"), row.notes.join(QStringLiteral(", "))},
        {QStringLiteral("user"), row.usernames.join(QStringLiteral(", "))},
        {QStringLiteral("user_id"), row.userIDs.join(QStringLiteral(", "))},
    };
    if (row.clustered) {
        object.insert(QStringLiteral("date"),
                      ExportEnvironment::iso8601Text(row.timeStart.toLocalTime().date().startOfDay()));
    } else {
        object.insert(QStringLiteral("start"), ExportEnvironment::iso8601Text(row.timeStart));
        object.insert(QStringLiteral("end"), ExportEnvironment::iso8601Text(row.timeEnd));
    }
    if (const auto method = roundingMethodName(row.roundingMethod))
        object.insert(QStringLiteral("rounding_method"), *method);
    return object;
}

QList<QJsonObject> JSONExporter::exportDictionaries(const QList<ATaskRecord*>& records,
                                                    ClusterOption clusterOption) const {
    QList<QJsonObject> dictionaries;
    for (const ExportRow& row : exportRows(records, clusterOption))
        dictionaries.append(rowObject(row, m_environment.currencyCode));
    return dictionaries;
}

QString JSONExporter::exportJSON(const QList<ATaskRecord*>& records, ClusterOption clusterOption) const {
    // Row by row: each object is written and dropped before the next is made, so the
    // document never exists twice, as objects and as text. Qt's objects keep their keys
    // sorted, so the text lists them in ascending order.
    QByteArray text = "{\n    \"data\": [";
    bool first = true;
    for (const ExportRow& row : exportRows(records, clusterOption)) {
        text += first ? "\n" : ",\n";
        first = false;
        text += QJsonDocument(rowObject(row, m_environment.currencyCode))
                    .toJson(QJsonDocument::Indented)
                    .trimmed();
    }
    text += first ? "]\n}\n" : "\n    ]\n}\n";
    return QString::fromUtf8(text);
}
