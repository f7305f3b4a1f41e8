#include "ExportFixture.h"

#include "app/Classes/export/JSONExporter.h"
#include "app/Classes/model/entities/Preferences.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

// The rows as Python's json module reads them, each with its keys in the file's order.
const QString readJSON = QStringLiteral(R"(
import json, sys
document = json.load(open(sys.argv[1], encoding='utf-8'))
print(json.dumps([{'keys': list(row.keys()), 'row': row} for row in document['data']]))
)");

QStringList strings(const QJsonValue& list) {
    QStringList result;
    for (const QJsonValue& each : list.toArray())
        result.append(each.toString());
    return result;
}

} // namespace

class JSONExporterTest : public ExportFixture {
protected:
    QJsonArray read(const QList<ATaskRecord*>& records, BaseExporter::ClusterOption cluster) {
        const QString text = JSONExporter(environment()).exportJSON(records, cluster);
        return readWithPython(readJSON, {written(text.toUtf8(), QStringLiteral("export.json"))}).array();
    }
};

TEST_F(JSONExporterTest, PythonReadsOneObjectPerRowWithSortedKeysAndUnits) {
    setTeam();
    Preferences::fetch(*view)->setValue(QStringLiteral("currencyCode"), QStringLiteral("EUR"));
    web->setValue(QStringLiteral("trackingMode"), 1);
    Project* other = project(QStringLiteral("Other"));
    TimedTask* call = task(QStringLiteral("Call"), other);
    const QJsonArray rows = read({noted(record(call, at(2024, 3, 18, 9, 30), 5400, QStringLiteral("m-2")),
                                        QStringLiteral("ä \"quoted\"")),
                                  trip(at(2024, 3, 18, 11), 12345), item(at(2024, 3, 18, 12))},
                                 BaseExporter::ClusterOption::none);
    ASSERT_EQ(rows.size(), 3);

    const QStringList timedKeys{"billing",
                                "category",
                                "category_id",
                                "distance",
                                "distance_unit",
                                "duration",
                                "duration_unit",
                                "end",
                                "id",
                                "note",
                                "project",
                                "project_id",
                                "quantity",
                                "rate",
                                "rate_unit",
                                "rounding_method",
                                "rounding_minutes",
                                "start",
                                "subtask",
                                "subtask_id",
                                "sum",
                                "sum_unit",
                                "task",
                                "task_id",
                                "type",
                                "user",
                                "user_id"};
    EXPECT_EQ(strings(rows[0].toObject().value(QStringLiteral("keys"))), timedKeys);
    const QJsonObject timed = rows[0].toObject().value(QStringLiteral("row")).toObject();
    EXPECT_EQ(timed.value(QStringLiteral("start")).toString(), QStringLiteral("2024-03-18T09:30:00+01:00"));
    EXPECT_EQ(timed.value(QStringLiteral("duration")).toDouble(), 90);
    EXPECT_EQ(timed.value(QStringLiteral("duration_unit")).toString(), QStringLiteral("m"));
    EXPECT_EQ(timed.value(QStringLiteral("sum")).toDouble(), 150);
    EXPECT_EQ(timed.value(QStringLiteral("sum_unit")).toString(), QStringLiteral("EUR"));
    EXPECT_EQ(timed.value(QStringLiteral("note")).toString(), QStringLiteral("ä \"quoted\""));
    EXPECT_EQ(timed.value(QStringLiteral("user")).toString(), QStringLiteral("Bo"));
    EXPECT_EQ(timed.value(QStringLiteral("user_id")).toString(), QStringLiteral("m-2"));
    EXPECT_EQ(timed.value(QStringLiteral("project")).toString(), QStringLiteral("Other"));

    QStringList clusteredKeys = timedKeys;
    clusteredKeys.removeAll(QStringLiteral("start"));
    clusteredKeys.removeAll(QStringLiteral("end"));
    clusteredKeys.insert(3, QStringLiteral("date"));
    EXPECT_EQ(strings(rows[1].toObject().value(QStringLiteral("keys"))), clusteredKeys)
        << "a project tracking per day gives a date";
    const QJsonObject trip = rows[1].toObject().value(QStringLiteral("row")).toObject();
    EXPECT_EQ(trip.value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-18T00:00:00+01:00"));
    EXPECT_EQ(trip.value(QStringLiteral("distance")).toDouble(), 12.345);
    EXPECT_EQ(trip.value(QStringLiteral("distance_unit")).toString(), QStringLiteral("km"));
    EXPECT_EQ(trip.value(QStringLiteral("rounding_minutes")).toInt(), 0);
    EXPECT_EQ(trip.value(QStringLiteral("rounding_method")).toString(), QStringLiteral("NEAREST"));
    EXPECT_EQ(trip.value(QStringLiteral("user_id")).toString(), QStringLiteral("ID_LOCAL_USER"));
    EXPECT_EQ(trip.value(QStringLiteral("user")).toString(), QStringLiteral("Ada"));

    const QJsonObject fixed = rows[2].toObject().value(QStringLiteral("row")).toObject();
    EXPECT_EQ(fixed.value(QStringLiteral("type")).toString(), QStringLiteral("fixed"));
    EXPECT_EQ(fixed.value(QStringLiteral("quantity")).toDouble(), 4);
}

TEST_F(JSONExporterTest, EdgesOfTheDocument) {
    EXPECT_EQ(read({}, BaseExporter::ClusterOption::none), QJsonArray()) << "no records: an empty data array";

    Preferences::fetch(*view)->setValue(QStringLiteral("currencyCode"), QString());
    design->setValue(QStringLiteral("roundingMethod"), 7);
    const QJsonArray rows =
        read({record(design, at(2024, 3, 18, 9), 600)}, BaseExporter::ClusterOption::taskDay);
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject().value(QStringLiteral("row")).toObject();
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("keys")).toArray().size(), 25)
        << "clustered, without a rounding method";
    EXPECT_FALSE(row.contains(QStringLiteral("rounding_method")));
    EXPECT_TRUE(row.contains(QStringLiteral("date")));
    EXPECT_EQ(row.value(QStringLiteral("rate_unit")).toString(), QString());
    EXPECT_EQ(row.value(QStringLiteral("user")).toString(), QString()) << "no team";
}

// The text is written without building Qt's objects; it must be exactly what Qt's writer
// makes of the same rows, escapes and number forms included.
TEST_F(JSONExporterTest, TextIsWhatQtWritesOfTheRowObjects) {
    Preferences::fetch(*view)->setValue(QStringLiteral("currencyCode"), QStringLiteral("EUR"));
    design->setValue(QStringLiteral("hourlyRate"), 33.3333);
    const QStringList notes{QStringLiteral("plain"), QStringLiteral("a \"b\" \\ c / d"),
                            QStringLiteral("tab\tnew\nline\r\x01 bell\x7f"), QStringLiteral("ä € \U0001F600"),
                            QString()};
    QList<ATaskRecord*> records;
    for (qsizetype i = 0; i < notes.size(); ++i)
        records.append(
            noted(record(i % 2 ? sketch : design, at(2024, 3, 31, 1, 10 * int(i)), 1234 + i), notes[i]));
    records.append(trip(at(2024, 10, 27, 2, 30), 12345.678));
    records.append(item(at(2024, 2, 29, 23, 59)));

    for (const auto cluster : {BaseExporter::ClusterOption::none, BaseExporter::ClusterOption::taskDay}) {
        const JSONExporter exporter(environment());
        QByteArray expected = "{\n    \"data\": [";
        for (const QJsonObject& row : exporter.exportDictionaries(records, cluster))
            expected += (expected.endsWith('[') ? "\n" : ",\n") +
                        QJsonDocument(row).toJson(QJsonDocument::Indented).trimmed();
        expected += "\n    ]\n}\n";
        EXPECT_EQ(exporter.exportJSON(records, cluster).toUtf8(), expected) << int(cluster);
    }
}
