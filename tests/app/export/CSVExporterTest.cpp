#include "ExportFixture.h"

#include "app/Classes/export/CSVExporter.h"
#include "app/Classes/export/JSONExporter.h"
#include "app/Classes/model/entities/Preferences.h"

#include "Plinth/DecimalFormatter.h"
#include "Plinth/LocaleHelpers.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace {

// The rows as Python's csv module reads them, and whether the bytes end with a line break.
const QString readCSV = QStringLiteral(R"(
import csv, io, json, sys
path, encoding, delimiter = sys.argv[1:4]
raw = open(path, 'rb').read()
rows = list(csv.reader(io.StringIO(raw.decode(encoding), newline=''), delimiter=delimiter))
print(json.dumps({'rows': rows, 'finalNewline': raw.endswith(b'\n')}))
)");

QStringList strings(const QJsonValue& row) {
    QStringList list;
    for (const QJsonValue& field : row.toArray())
        list.append(field.toString());
    return list;
}

} // namespace

class CSVExporterTest : public ExportFixture {
protected:
    QString exportCSV(const QList<ATaskRecord*>& records, BaseExporter::ClusterOption cluster) {
        return CSVExporter(environment()).exportCSV(records, cluster);
    }
    QJsonObject read(const QByteArray& bytes, const char* encoding, const char* delimiter) {
        const QString path = written(bytes, QStringLiteral("export.csv"));
        return readWithPython(readCSV, {path, QLatin1String(encoding), QLatin1String(delimiter)}).object();
    }
};

TEST_F(CSVExporterTest, PythonReadsEveryFieldBackInBothSeparatorLocales) {
    struct Case {
        QLocale locale;
        const char* delimiter;
        const char* halfRate;
        const char* groupedRate;
    };
    const Case cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), ",", "90.5", "1,234.5"},
                          {QLocale(QLocale::German, QLocale::Germany), ";", "90,5", "1.234,5"}};
    const QString note = QStringLiteral("He said \"hi\"; then, left\nline two");
    design->setValue(QStringLiteral("name"), QStringLiteral("Design, UI; web"));
    design->setValue(QStringLiteral("hourlyRate"), 90.5);
    sketch->setValue(QStringLiteral("hourlyRate"), 1234.5);
    QList<ATaskRecord*> records{noted(record(design, at(2024, 3, 18, 8), 3600), note),
                                trip(at(2024, 3, 18, 10), 2000), record(sketch, at(2024, 3, 18, 11), 60)};
    for (const Case& each : cases) {
        QLocale::setDefault(each.locale);
        formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
        const QString text = exportCSV(records, BaseExporter::ClusterOption::none);
        const QJsonObject read = this->read(text.toUtf8(), "utf-8", each.delimiter);
        const QJsonArray rows = read.value(QStringLiteral("rows")).toArray();
        ASSERT_EQ(rows.size(), 4) << each.delimiter;
        EXPECT_FALSE(read.value(QStringLiteral("finalNewline")).toBool());
        EXPECT_EQ(strings(rows[0]), CSVExporter::columnNames());
        for (const QJsonValue& row : rows)
            EXPECT_EQ(row.toArray().size(), 22) << each.delimiter;
        const QStringList timed = strings(rows[1]);
        EXPECT_EQ(timed[0], QStringLiteral("timed"));
        EXPECT_EQ(timed[3], QStringLiteral("Design, UI; web"));
        EXPECT_EQ(timed[20], note);
        EXPECT_EQ(timed[5], QString::number(at(2024, 3, 18, 8).toSecsSinceEpoch()));
        EXPECT_EQ(timed[7], QStringLiteral("2024-03-18T08:00:00+01:00"));
        EXPECT_EQ(timed[12], QStringLiteral("60"));
        EXPECT_EQ(timed[15], QLatin1String(each.halfRate));
        EXPECT_EQ(timed[18], QStringLiteral("NEAREST"));
        EXPECT_EQ(timed[19], QStringLiteral("UNBILLED"));
        EXPECT_EQ(strings(rows[2])[0], QStringLiteral("mileage"));
        EXPECT_EQ(strings(rows[3])[4], QStringLiteral("Sketch"));
        EXPECT_EQ(strings(rows[3])[15], QLatin1String(each.groupedRate));
        EXPECT_TRUE(text.contains(QLatin1String(each.delimiter) + QLatin1String(each.halfRate) +
                                  QLatin1String(each.delimiter)))
            << "a number without the separator stays unquoted";
    }
}

TEST_F(CSVExporterTest, TheLayoutsTextRules) {
    EXPECT_EQ(exportCSV({}, BaseExporter::ClusterOption::none),
              CSVExporter::columnNames().mid(0, 20).join(QLatin1Char(',')) + QStringLiteral(",\"note\",user"))
        << "no records: the header alone, the note column quoted, no final line feed";

    const QString empty =
        exportCSV({record(design, at(2024, 3, 18, 8), 60)}, BaseExporter::ClusterOption::none);
    EXPECT_TRUE(empty.endsWith(QStringLiteral(",\"\",")))
        << empty.toStdString() << ": an empty note is quoted";
}

TEST_F(CSVExporterTest, AClusteredRowHasADayInsteadOfTimes) {
    const QString text =
        exportCSV({record(design, at(2024, 3, 18, 9, 30), 600)}, BaseExporter::ClusterOption::taskDay);
    const QJsonArray rows = read(text.toUtf8(), "utf-8", ",").value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 2);
    const QStringList row = strings(rows[1]);
    EXPECT_EQ(row[5], QString::number(at(2024, 3, 18).toSecsSinceEpoch()));
    EXPECT_EQ(row[7], QStringLiteral("2024-03-18T00:00:00+01:00"));
    for (int column : {6, 8, 10, 11})
        EXPECT_EQ(row[column], QStringLiteral("-")) << column;
}

TEST_F(CSVExporterTest, TheSumKeepsEveryDigitOfItsCurrencyAndARateItsOwnDigits) {
    formatter.configure(QStringLiteral("KWD"), 0, std::nullopt);
    design->setValue(QStringLiteral("hourlyRate"), 0.2034);
    QStringList row = exportCSV({record(design, at(2024, 3, 18, 8), 60)}, BaseExporter::ClusterOption::none)
                          .split(QLatin1Char('\n'))
                          .value(1)
                          .split(QLatin1Char(','));
    ASSERT_EQ(row.size(), 22);
    EXPECT_EQ(row[16], QStringLiteral("0.003"));

    formatter.configure(QStringLiteral("EUR"), 3, std::nullopt);
    Preferences::fetch(*view)->setValue(QStringLiteral("timeFormat"), 3);
    design->setValue(QStringLiteral("hourlyRate"), 50.0);
    const QStringList lines =
        exportCSV({record(design, at(2024, 3, 18, 8), 60), trip(at(2024, 3, 18, 9), 1000)},
                  BaseExporter::ClusterOption::none)
            .split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(1).split(QLatin1Char(',')).value(15), QStringLiteral("400"))
        << "a rate per working day";
    EXPECT_EQ(lines.value(2).split(QLatin1Char(',')).value(15), QStringLiteral("0.482803"))
        << "a trip's rate of 0.3 a kilometre per mile in an American locale, never per working day, "
           "and with the digits that the import needs to read the same rate back";

    prints->setValue(QStringLiteral("fixedRate"), 12.495);
    prints->setValue(QStringLiteral("quantity"), 1.125);
    const QStringList fixed = exportCSV({item(at(2024, 3, 18, 12))}, BaseExporter::ClusterOption::none)
                                  .split(QLatin1Char('\n'))
                                  .value(1)
                                  .split(QLatin1Char(','));
    ASSERT_EQ(fixed.size(), 22);
    EXPECT_EQ(fixed.mid(14, 3), (QStringList{"1.125", "12.495", "14.06"})) << "quantity, rate, sum";
}

TEST_F(CSVExporterTest, ATripsDistanceIsInTheUnitTheUserMeasuresInAndAgreesWithTheJSON) {
    // A trip of 48 miles, typed as such: 77,248.512 m.
    const double metres = 48 * 1609.344;
    const struct {
        const char* sentence;
        QLocale locale;
        const char* delimiter;
        const char* distance;
        const char* rate;
    } cases[] = {
        {"miles in the United States: 48", QLocale(QLocale::English, QLocale::UnitedStates), ",", "48",
         "0.482803"},
        {"miles in Britain: 48", QLocale(QLocale::English, QLocale::UnitedKingdom), ",", "48", "0.482803"},
        {"kilometres in Germany, every millimetre kept", QLocale(QLocale::German, QLocale::Germany), ";",
         "77,248512", "0,3"},
        {"kilometres in Australia, the JSON's figure", QLocale(QLocale::English, QLocale::Australia), ",",
         "77.248512", "0.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        TestSupport::LocaleGuard locale(c.locale);
        formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
        const QList<ATaskRecord*> records{trip(at(2024, 3, 18, 10), metres),
                                          record(design, at(2024, 3, 18, 11), 60)};
        const QString text = exportCSV(records, BaseExporter::ClusterOption::none);
        const QJsonArray rows =
            read(text.toUtf8(), "utf-8", c.delimiter).value(QStringLiteral("rows")).toArray();
        ASSERT_EQ(rows.size(), 3);
        const QStringList fields = strings(rows[1]);
        ASSERT_EQ(fields.size(), 22);
        ASSERT_EQ(fields[0], QStringLiteral("mileage"));
        EXPECT_EQ(fields[13], QLatin1String(c.distance));
        EXPECT_EQ(fields[15], QLatin1String(c.rate)) << "the rate is per the same unit";
        EXPECT_EQ(strings(rows[2]).value(13), QStringLiteral("0")) << "a timed row travels nowhere";

        const QJsonObject json = JSONExporter(environment())
                                     .exportDictionaries({records.first()}, BaseExporter::ClusterOption::none)
                                     .value(0);
        EXPECT_DOUBLE_EQ(json.value(QStringLiteral("distance")).toDouble(), 77.248512);
        const DecimalFormatter number;
        const double written = number.number(fields[13]).value_or(-1);
        EXPECT_NEAR(written * (LocaleHelpers::useMetricDistances() ? 1000.0 : 1609.344),
                    json.value(QStringLiteral("distance")).toDouble() * 1000, 1e-3)
            << "the CSV's figure is the JSON's kilometres, or the same distance in miles";
    }
}

TEST_F(CSVExporterTest, TheWindowsCodePageReplacesWhatItCannotHold) {
    design->setValue(QStringLiteral("name"), QStringLiteral("Café € 😀"));
    const QString text =
        exportCSV({record(design, at(2024, 3, 18, 8), 60)}, BaseExporter::ClusterOption::none);
    const QByteArray bytes = CSVExporter::windows1252(text);
    EXPECT_TRUE(bytes.contains("Caf\xE9 \x80 ?,")) << bytes.toStdString();
    const QJsonArray rows = read(bytes, "cp1252", ",").value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(strings(rows[1])[3], QStringLiteral("Café € ?"));
}
