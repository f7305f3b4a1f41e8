#include "app/Classes/export/JSONExporter.h"

#include "app/Classes/export/JSONTextWriter.h"
#include "app/Classes/export/LargeText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

// The texts joined by ", " as one string; one text, the usual case, without joining them.
char* writeJoined(char* out, const QStringList& texts) {
    if (texts.size() == 1)
        return JSONTextWriter::writeString(out, texts.first());
    return JSONTextWriter::writeString(out, texts.join(QStringLiteral(", ")));
}

qsizetype joinedSize(const QStringList& texts) {
    qsizetype size = 2 * std::max<qsizetype>(0, texts.size() - 1);
    for (const QString& text : texts)
        size += text.size();
    return size;
}

// A date's text, quoted: at most 32 code units for any year a date holds, at most 6 bytes
// each.
constexpr qsizetype kDateRoom = 6 * 32 + 2;

char* writeDate(char* out, const QDateTime& date) {
    *out = '"';
    if (char* end = ExportEnvironment::writeIso8601(out + 1, date)) {
        *end = '"';
        return end + 1;
    }
    return JSONTextWriter::writeString(out, ExportEnvironment::iso8601Text(date));
}

// One row's object in the document's layout, its values encoded as Qt's writer encodes them.
// Written through a pointer into room made once per row: a row has some sixty pieces, and
// appending each to the text on its own costs more than writing them.
class RowTextWriter {
public:
    // The keys in the order Qt's objects keep them, sorted.
    void writeRow(QByteArray& text, const BaseExporter::ExportRow& row, const QByteArray& currency) {
        const std::optional<QString> method = roundingMethodName(row.roundingMethod);
        const QString billing = billingName(row.billingState);
        const QString type = BaseExporter::rawValue(row.type);
        const qsizetype texts = row.category.size() + row.categoryID.size() + row.id.size() +
                                joinedSize(row.notes) + row.project.size() + row.projectID.size() +
                                row.subtask.size() + row.subtaskID.size() + row.task.size() +
                                row.taskID.size() + joinedSize(row.usernames) + joinedSize(row.userIDs) +
                                method.value_or(QString()).size() + billing.size() + type.size();
        // Keys, numbers and punctuation take less than 1 kB; a text at most 6 bytes per code
        // unit and its quotes.
        const qsizetype begin = text.size();
        text.resize(begin + 1024 + 2 * currency.size() + 6 * texts + 2 * 15 + 2 * kDateRoom);
        char* out = text.data() + begin;

        bool first = true;
        const auto put = [&](const char* bytes, qsizetype size) {
            std::memcpy(out, bytes, size_t(size));
            out += size;
        };
        const auto key = [&](const char* name) {
            put(first ? "{\n    \"" : ",\n    \"", 7);
            first = false;
            put(name, qsizetype(std::strlen(name)));
            put("\": ", 3);
        };
        const auto add = [&](const char* name, const QByteArray& value) {
            key(name);
            put(value.constData(), value.size());
        };
        const auto addString = [&](const char* name, QStringView value) {
            key(name);
            out = JSONTextWriter::writeString(out, value);
        };
        const auto addJoined = [&](const char* name, const QStringList& values) {
            key(name);
            out = writeJoined(out, values);
        };
        const auto addDate = [&](const char* name, const QDateTime& date) {
            key(name);
            out = writeDate(out, date);
        };
        addString("billing", billing);
        addString("category", row.category);
        addString("category_id", row.categoryID);
        if (row.clustered)
            addDate("date", row.timeStart.toLocalTime().date().startOfDay());
        add("distance", m_json.number(row.distance / 1000.0));
        add("distance_unit", QByteArrayLiteral("\"km\""));
        add("duration", m_json.number(row.duration / 60.0));
        add("duration_unit", QByteArrayLiteral("\"m\""));
        if (!row.clustered)
            addDate("end", row.timeEnd);
        addString("id", row.id);
        addJoined("note", row.notes);
        addString("project", row.project);
        addString("project_id", row.projectID);
        add("quantity", m_json.number(row.quantity));
        add("rate", m_json.number(row.rate));
        add("rate_unit", currency);
        if (method)
            addString("rounding_method", *method);
        key("rounding_minutes");
        out = std::to_chars(out, out + 20, row.roundingMinutes).ptr;
        if (!row.clustered)
            addDate("start", row.timeStart);
        addString("subtask", row.subtask);
        addString("subtask_id", row.subtaskID);
        add("sum", m_json.number(row.sum));
        add("sum_unit", currency);
        addString("task", row.task);
        addString("task_id", row.taskID);
        addString("type", type);
        addJoined("user", row.usernames);
        addJoined("user_id", row.userIDs);
        put("\n}", 2);
        text.truncate(out - text.constData());
    }

private:
    JSONTextWriter m_json;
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
    return QString::fromUtf8(exportJSONData(
        [&](const RowPart& part) { part(exportRows(records, clusterOption), records.size()); }));
}

QByteArray JSONExporter::exportJSONData(const RowSource& rows) const {
    RowTextWriter writer;
    const QByteArray currency = JSONTextWriter::string(m_environment.currencyCode);
    QByteArray text = "{\n    \"data\": [";
    // A row is some 750 bytes; growing the text row by row copies it over and over.
    constexpr qsizetype kRowEstimate = 800;
    bool first = true;
    rows([&](const QList<ExportRow>& part, qsizetype comingRecords) {
        LargeText::reserve(text, text.size() + (std::max(part.size(), comingRecords) + 1) * kRowEstimate);
        for (const ExportRow& row : part) {
            text += first ? "\n" : ",\n";
            first = false;
            writer.writeRow(text, row, currency);
        }
    });
    text += first ? "]\n}\n" : "\n    ]\n}\n";
    // The room made may be more than the rows took.
    text.squeeze();
    return text;
}
