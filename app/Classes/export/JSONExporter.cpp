#include "app/Classes/export/JSONExporter.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <algorithm>
#include <bit>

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

// Encodes values exactly as QJsonDocument writes them. Plain texts (printable ASCII without
// quotes or backslashes) are copied as they are; other texts and all numbers go through Qt's
// own writer, numbers once per distinct value.
class RowTextWriter {
public:
    static QByteArray string(const QString& value) {
        QByteArray text;
        appendString(text, value);
        return text;
    }

    // Appends straight into the text: a row has a dozen texts, and a copy of each adds up
    // over many thousand rows.
    static void appendString(QByteArray& text, const QString& value) {
        const bool plain = std::all_of(value.cbegin(), value.cend(), [](QChar c) {
            return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != QLatin1Char('"') &&
                   c != QLatin1Char('\\');
        });
        if (!plain) {
            text += encoded(QJsonValue(value));
            return;
        }
        text += '"';
        for (const QChar c : value)
            text += char(c.unicode());
        text += '"';
    }

    QByteArray number(double value) {
        const auto key = std::bit_cast<quint64>(value);
        auto found = m_numbers.constFind(key);
        if (found == m_numbers.constEnd())
            found = m_numbers.insert(key, encoded(QJsonValue(value)));
        return *found;
    }

    // The keys in the order Qt's objects keep them, sorted.
    void writeRow(QByteArray& text, const BaseExporter::ExportRow& row, const QByteArray& currency) {
        bool first = true;
        const auto key = [&](const char* name) {
            text += first ? "{\n    \"" : ",\n    \"";
            first = false;
            text += name;
            text += "\": ";
        };
        const auto add = [&](const char* name, const QByteArray& value) {
            key(name);
            text += value;
        };
        const auto addString = [&](const char* name, const QString& value) {
            key(name);
            appendString(text, value);
        };
        addString("billing", billingName(row.billingState));
        addString("category", row.category);
        addString("category_id", row.categoryID);
        if (row.clustered)
            addString("date",
                      ExportEnvironment::iso8601Text(row.timeStart.toLocalTime().date().startOfDay()));
        add("distance", number(row.distance / 1000.0));
        add("distance_unit", "\"km\"");
        add("duration", number(row.duration / 60.0));
        add("duration_unit", "\"m\"");
        if (!row.clustered)
            addString("end", ExportEnvironment::iso8601Text(row.timeEnd));
        addString("id", row.id);
        addString("note", row.notes.join(QStringLiteral(", ")));
        addString("project", row.project);
        addString("project_id", row.projectID);
        add("quantity", number(row.quantity));
        add("rate", number(row.rate));
        add("rate_unit", currency);
        if (const auto method = roundingMethodName(row.roundingMethod))
            addString("rounding_method", *method);
        add("rounding_minutes", QByteArray::number(row.roundingMinutes));
        if (!row.clustered)
            addString("start", ExportEnvironment::iso8601Text(row.timeStart));
        addString("subtask", row.subtask);
        addString("subtask_id", row.subtaskID);
        add("sum", number(row.sum));
        add("sum_unit", currency);
        addString("task", row.task);
        addString("task_id", row.taskID);
        addString("type", BaseExporter::rawValue(row.type));
        addString("user", row.usernames.join(QStringLiteral(", ")));
        addString("user_id", row.userIDs.join(QStringLiteral(", ")));
        text += "\n}";
    }

private:
    // The value's text inside a compact one-element array, without the brackets.
    static QByteArray encoded(const QJsonValue& value) {
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2);
    }

    QHash<quint64, QByteArray> m_numbers;
};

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
    // Row by row, written straight into the text: each row's values are encoded as Qt's
    // writer encodes them, without building an object and a document per row.
    RowTextWriter writer;
    const QByteArray currency = writer.string(m_environment.currencyCode);
    const QList<ExportRow> rows = exportRows(records, clusterOption);
    QByteArray text = "{\n    \"data\": [";
    // A row is some 750 bytes; growing the text row by row copies it over and over.
    constexpr qsizetype kRowEstimate = 800;
    text.reserve(rows.size() * kRowEstimate);
    bool first = true;
    for (const ExportRow& row : rows) {
        text += first ? "\n" : ",\n";
        first = false;
        writer.writeRow(text, row, currency);
    }
    text += first ? "]\n}\n" : "\n    ]\n}\n";
    return QString::fromUtf8(text);
}
