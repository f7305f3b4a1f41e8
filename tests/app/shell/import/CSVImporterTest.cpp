#include "ImportFixture.h"

#include "app/Classes/export/CSVExporter.h"
#include "app/Classes/export/ExportEnvironment.h"
#include "app/Classes/import/CSVImporter.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/ProjectCategory.h"

#include "Plinth/DistanceFormatter.h"
#include "Plinth/LocaleHelpers.h"
#include "Plinth/Localization.h"

#include <cmath>

namespace {

const QStringList kDayAndTimes{QStringLiteral("task"), QStringLiteral("date"), QStringLiteral("start_time"),
                               QStringLiteral("end_time")};

QDateTime local(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

class CSVImporterTest : public ImportFixture {
protected:
    QString written(const QByteArray& bytes, const QString& name = QStringLiteral("import.csv")) {
        const QString path = home.filePath(name);
        EXPECT_TRUE(TestSupport::writeFile(path, bytes));
        return path;
    }
    std::shared_ptr<CSVImporter> importer(const QString& path, const QStringList& header,
                                          bool skipHeader = false) {
        auto made = std::make_shared<CSVImporter>(path, model(), world->syncController(), world->formatter());
        made->setHeaderRow(header);
        made->setSkipHeaderRow(skipHeader);
        return made;
    }
    // Reads the rows and expects no failure.
    std::shared_ptr<CSVImporter> prepared(const QByteArray& bytes, const QStringList& header) {
        auto made = importer(written(bytes), header);
        const std::optional<ImportError> error = made->prepareImportData();
        EXPECT_FALSE(error) << (error ? error->detailedError.toStdString() : std::string());
        return made;
    }
    // Runs a prepared import to its end and answers its report.
    CSVImporter::Report run(std::shared_ptr<CSVImporter> running, bool replace = false) {
        const qsizetype ends = done.size();
        std::weak_ptr<CSVImporter> watched = running;
        running->startImport(replace);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return done.size() > ends; }, 20000));
        const CSVImporter::Report report = running->report();
        running.reset();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return watched.expired(); }, 20000)) << "the importer stays";
        return report;
    }
    CSVImporter::Report imported(const QByteArray& bytes, const QStringList& header, bool replace = false) {
        return run(prepared(bytes, header), replace);
    }

    QList<ATaskRecord*> storedRecords(const QString& entity = ATaskRecord::entityName()) {
        return ObjectContextConvenience::typed<ATaskRecord>(
            fetch(view(), entity, std::nullopt,
                  QList<SortDescriptor>{SortDescriptor(QStringLiteral("timeStart"), true)}, std::nullopt));
    }
    static QDateTime start(ManagedObject* record) {
        return record->value(QStringLiteral("timeStart")).toDateTime().toLocalTime();
    }
    static QDateTime end(ManagedObject* record) {
        return record->value(QStringLiteral("timeEnd")).toDateTime().toLocalTime();
    }
    static QString nameOf(ManagedObject* object) {
        return object ? object->value(QStringLiteral("name")).toString() : QString();
    }
};

TEST_F(CSVImporterTest, TheSeparatorIsTheOneThatSplitsTheFirstRowsIntoTheMostFields) {
    const struct {
        const char* sentence;
        QByteArray bytes;
        char separator;
    } cases[] = {
        {"semicolons split more than the commas inside the numbers", "a;1,5;b\nc;2,5;d\n", ';'},
        {"tabs", "a\tb\tc\n", '\t'},
        {"a tie between comma and semicolon keeps the comma", "a,b;c\nd;e,f\n", ','},
        {"a quoted separator is no separator", "\"a;b;c;d\",e,f\n", ','},
        {"an empty file reads with a comma", "", ','},
    };
    for (const auto& c : cases)
        EXPECT_EQ(importer(written(c.bytes), {})->detectSeparator(), c.separator) << c.sentence;
}

TEST_F(CSVImporterTest, TheFileIsReadAsUTF8ElseWindowsTextElseAsNoCSV) {
    const struct {
        const char* sentence;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-8 with its byte order mark",
         "\xEF\xBB\xBF"
         "Caf\xC3\xA9,x",
         QStringLiteral("Café,x")},
        {"Windows-1252",
         "Caf\xE9 \x80"
         "5,x",
         QStringLiteral("Café €5,x")},
        {"neither: a byte Windows-1252 leaves undefined", "Caf\xE9\x81", QStringLiteral("not_a_csv")},
    };
    for (const auto& c : cases) {
        const QString path = written(c.bytes);
        const QByteArray before = digest(path);
        auto read = importer(path, {QStringLiteral("project"), QString()});
        EXPECT_EQ(read->csvData(), c.text) << c.sentence;
        EXPECT_EQ(digest(path), before) << c.sentence;
    }
}

TEST_F(CSVImporterTest, EachColumnKeyReadsItsTextAndFallsBackOnNonsense) {
    using Check = std::function<bool(const CSVDataRow&)>;
    const struct {
        const char* sentence;
        QString key;
        QString text;
        Check check;
    } cases[] = {
        {"90 minutes", "duration", "90", [](const CSVDataRow& row) { return row.duration == 5400; }},
        {"a clock duration", "duration", "1:30", [](const CSVDataRow& row) { return row.duration == 5400; }},
        {"a decimal comma is no duration", "duration", "\"1,5\"",
         [](const CSVDataRow& row) { return row.duration == 0; }},
        {"NaN minutes", "duration", "NaN", [](const CSVDataRow& row) { return row.duration == 0; }},
        {"a duration beyond any calendar", "duration", "1e300",
         [](const CSVDataRow& row) { return row.duration == 0; }},
        {"rounding of 15", "rounding_minutes", "15",
         [](const CSVDataRow& row) { return row.roundingMinutes == 15; }},
        {"rounding of 1", "rounding_minutes", "1",
         [](const CSVDataRow& row) { return row.roundingMinutes == 1; }},
        {"no rounding minutes", "rounding_minutes", "",
         [](const CSVDataRow& row) { return !row.roundingMinutes; }},
        {"rounding of 0", "rounding_minutes", "0",
         [](const CSVDataRow& row) { return row.roundingMinutes == 1; }},
        {"rounding of -5", "rounding_minutes", "-5",
         [](const CSVDataRow& row) { return row.roundingMinutes == 1; }},
        {"rounding of x is none", "rounding_minutes", "x",
         [](const CSVDataRow& row) { return !row.roundingMinutes; }},
        {"rounding up", "rounding_method", "UP",
         [](const CSVDataRow& row) { return row.roundingMethod == PreferencesRoundingMethod::up; }},
        {"an unknown rounding method is none", "rounding_method", "up",
         [](const CSVDataRow& row) { return !row.roundingMethod; }},
        {"billed in capitals", "billing", "BILLED",
         [](const CSVDataRow& row) { return row.billingState == TaskRecordBillingState::billed; }},
        {"billed in lower case is unbilled", "billing", "billed",
         [](const CSVDataRow& row) { return row.billingState == TaskRecordBillingState::unbilled; }},
        {"paid", "billing", "PAID",
         [](const CSVDataRow& row) { return row.billingState == TaskRecordBillingState::paid; }},
        {"a quantity", "quantity", "2.5", [](const CSVDataRow& row) { return row.quantity == 2.5; }},
        {"NaN as quantity", "quantity", "NaN", [](const CSVDataRow& row) { return row.quantity == 0; }},
        {"a huge quantity", "quantity", "1e400", [](const CSVDataRow& row) { return row.quantity == 0; }},
        {"a rate", "rate", "90.5", [](const CSVDataRow& row) { return row.rate == 90.5; }},
        {"no rate", "rate", "", [](const CSVDataRow& row) { return !row.rate; }},
        {"a rate of 0", "rate", "0", [](const CSVDataRow& row) { return row.rate == 0.0; }},
        {"NaN is no rate", "rate", "NaN", [](const CSVDataRow& row) { return !row.rate; }},
        {"a distance in kilometres", "distance", "12.5 km",
         [](const CSVDataRow& row) { return row.distance == 12500; }},
        {"garbage as distance", "distance", "far", [](const CSVDataRow& row) { return row.distance == 0; }},
        {"mileage", "type", "mileage", [](const CSVDataRow& row) { return row.type == TaskType::mileage; }},
        {"fixed", "type", "fixed", [](const CSVDataRow& row) { return row.type == TaskType::fixedRate; }},
        {"an absence stays timed and is marked", "type", "nonworking",
         [](const CSVDataRow& row) { return row.type == TaskType::timed && row.nonWorking; }},
        {"an empty project keeps the default", "project", "",
         [](const CSVDataRow& row) { return row.project == QLatin1String("DefaultProject"); }},
        {"an empty note replaces it", "note", "", [](const CSVDataRow& row) { return row.note.isEmpty(); }},
        {"an unknown column changes nothing", "colour", "red",
         [](const CSVDataRow& row) { return row.note.isEmpty(); }},
        {"the sum is not read", "sum", "12", [](const CSVDataRow& row) { return !row.rate; }},
    };
    for (const auto& c : cases) {
        const QByteArray line = "Write,2024-03-18,09:00,10:00," + c.text.toUtf8() + "\n";
        auto read = prepared(line, kDayAndTimes + QStringList{c.key});
        ASSERT_EQ(read->processedCSVData().size(), 1) << c.sentence;
        EXPECT_TRUE(c.check(read->processedCSVData().first())) << c.sentence;
    }
}

TEST_F(CSVImporterTest, ABareDistanceIsReadInTheUnitTheUserMeasuresInAsTheExportWritesIt) {
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        const char* sentence;
        QLocale locale;
        QByteArray line;
        double metres;
    } cases[] = {
        {"48 in the United States: miles", american, "Write,2024-03-18,09:00,10:00,48", 48 * 1609.344},
        {"48 in Britain: miles", british, "Write,2024-03-18,09:00,10:00,48", 48 * 1609.344},
        {"77,248512 in Germany: kilometres", german, "Write;2024-03-18;09:00;10:00;77,248512", 77248.512},
        {"a distance with its unit reads as typed", american, "Write,2024-03-18,09:00,10:00,12.5 km", 12500},
        {"metres too", german, "Write;2024-03-18;09:00;10:00;300 m", 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        TestSupport::LocaleGuard locale(c.locale);
        world->updateFormatters();
        auto read = prepared(c.line + "\n", kDayAndTimes + QStringList{QStringLiteral("distance")});
        ASSERT_EQ(read->processedCSVData().size(), 1);
        EXPECT_NEAR(read->processedCSVData().first().distance, c.metres, 1e-6);
    }
}

TEST_F(CSVImporterTest, InstantsAreReadOnlyWhereTheDayAndTimesDoNotDecide) {
    const QStringList header{QStringLiteral("unix_start"), QStringLiteral("start"),
                             QStringLiteral("unix_end")};
    const struct {
        const char* sentence;
        QByteArray line;
        std::optional<QDateTime> start;
        std::optional<QDateTime> end;
    } cases[] = {
        {"the later column wins", "1710748800,2024-03-18T09:30:00+01:00,1710756000\n",
         local(2024, 3, 18, 9, 30), local(2024, 3, 18, 11, 0)},
        {"an unreadable later column leaves the earlier", "1710748800,soon,1710756000\n",
         local(2024, 3, 18, 9, 0), local(2024, 3, 18, 11, 0)},
        {"NaN and a year beyond the calendar are no instants", "NaN,never,1e300\n", std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto read = prepared(c.line, header);
        const std::optional<QDateTime> start = read->processedCSVData().isEmpty()
                                                   ? std::nullopt
                                                   : read->processedCSVData().first().unixStartTime;
        const std::optional<QDateTime> end =
            read->processedCSVData().isEmpty() ? std::nullopt : read->processedCSVData().first().unixEndTime;
        EXPECT_EQ(start, c.start) << c.sentence;
        EXPECT_EQ(end, c.end) << c.sentence;
    }
}

TEST_F(CSVImporterTest, ARowOfAnotherLengthFailsTheReadingWithItsIndexAndKeepsTheRowsBefore) {
    const QByteArray bytes = "project,date,start_time\nWeb,2024-03-18,09:00\nWeb,2024-03-19,09:00,extra\n";
    const QStringList header{QStringLiteral("project"), QStringLiteral("date"), QStringLiteral("start_time")};
    const struct {
        const char* sentence;
        bool skipHeader;
        QString message;
    } cases[] = {
        {"counting the header", false,
         QStringLiteral(
             "Number of columns mismatch in row 2:\n[\"Web\", \"2024-03-19\", \"09:00\", \"extra\"]")},
        {"with the header skipped the first data row is row 1", true,
         QStringLiteral(
             "Number of columns mismatch in row 2:\n[\"Web\", \"2024-03-19\", \"09:00\", \"extra\"]")},
    };
    for (const auto& c : cases) {
        auto read = importer(written(bytes), header, c.skipHeader);
        const std::optional<ImportError> error = read->prepareImportData();
        ASSERT_TRUE(error) << c.sentence;
        EXPECT_EQ(error->domain, QStringLiteral("CSVImportError"));
        EXPECT_EQ(error->code, 500);
        EXPECT_EQ(error->detailedError, c.message) << c.sentence;
        ASSERT_EQ(read->processedCSVData().size(), 1) << c.sentence;
        EXPECT_EQ(read->processedCSVData().first().project, QStringLiteral("Web"));
    }

    auto first = importer(written("a,b\n"), {QStringLiteral("note")}, true);
    EXPECT_FALSE(first->prepareImportData()) << "a skipped header row is not checked";
    auto headerOnly = importer(written("a,b\n"), {QStringLiteral("note")});
    const std::optional<ImportError> error = headerOnly->prepareImportData();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->detailedError.startsWith(QStringLiteral("Number of columns mismatch in row 0:\n")));
}

TEST_F(CSVImporterTest, HostileFilesFailWithAShortClearMessageOrReadFieldForField) {
    const QByteArray hugeField(10 * 1024 * 1024, 'x');
    QByteArray manyColumns;
    for (int i = 0; i < 100000; ++i)
        manyColumns += "c,";
    manyColumns += "c\n";
    const struct {
        const char* sentence;
        QByteArray bytes;
        QStringList header;
        std::optional<QString> error;
        QStringList notes;
    } cases[] = {
        {"quoted separators, doubled quotes and line breaks as Python writes them",
         "\"Web, \"\"new\"\"\",\"line one\r\nline two\",09:00\r\n",
         {"project", "note", "start_time"},
         std::nullopt,
         {QStringLiteral("line one\r\nline two")}},
        {"spaces belong to the field",
         "  spaced  ,09:00\n",
         {"note", "start_time"},
         std::nullopt,
         {QStringLiteral("  spaced  ")}},
        {"a file cut inside a quoted field",
         "note,09:00\n\"cut off",
         {"note", "start_time"},
         QStringLiteral("Unterminated quoted field in row 1"),
         {}},
        {"a 10 MB field in a row of another length",
         hugeField + ",x,y\n",
         {"note", "date"},
         QStringLiteral("Number of columns mismatch in row 0:\n[\"") + QString(60, QLatin1Char('x')) +
             QChar(0x2026) + QStringLiteral("\", \"x\", \"y\"]"),
         {}},
        {"100,000 columns", manyColumns, {"note"}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        auto read = importer(written(c.bytes), c.header);
        const std::optional<ImportError> error = read->prepareImportData();
        if (c.error) {
            ASSERT_TRUE(error) << c.sentence;
            if (c.error->size() < 200) {
                EXPECT_EQ(error->detailedError, *c.error) << c.sentence;
            }
            EXPECT_LT(error->detailedError.size(), 2500) << c.sentence;
        } else if (c.notes.isEmpty()) {
            ASSERT_TRUE(error) << c.sentence;
            EXPECT_LT(error->detailedError.size(), 2500) << c.sentence;
        } else {
            ASSERT_FALSE(error) << c.sentence << error->detailedError.toStdString();
            QStringList notes;
            for (const CSVDataRow& row : read->processedCSVData())
                notes.append(row.note);
            EXPECT_EQ(notes, c.notes) << c.sentence;
        }
    }
}

TEST_F(CSVImporterTest, RecordsKeepTheWallClockTimesOnDaysTheClocksChangeAndAcrossMidnight) {
    const struct {
        const char* sentence;
        QByteArray line;
        QDateTime start;
        QDateTime end;
    } cases[] = {
        {"spring forward", "Spring,2024-03-31,01:30,03:30\n", local(2024, 3, 31, 1, 30),
         local(2024, 3, 31, 3, 30)},
        {"fall back", "Fall,2024-10-27,01:30,03:30\n", local(2024, 10, 27, 1, 30),
         local(2024, 10, 27, 3, 30)},
        {"29 February past midnight", "Leap,2024-02-29,22:00,02:00\n", local(2024, 2, 29, 22, 0),
         local(2024, 3, 1, 2, 0)},
        {"1 March past midnight", "March,2024-03-01,22:00,02:00\n", local(2024, 3, 1, 22, 0),
         local(2024, 3, 2, 2, 0)},
    };
    QByteArray bytes;
    for (const auto& c : cases)
        bytes += c.line;
    const CSVImporter::Report report = imported(bytes, kDayAndTimes);
    EXPECT_EQ(report.imported, 4);
    QHash<QString, ATaskRecord*> byTask;
    for (ATaskRecord* record : storedRecords())
        byTask.insert(nameOf(record->relatedTask()), record);
    for (const auto& c : cases) {
        ATaskRecord* record = byTask.value(QString::fromUtf8(c.line.left(c.line.indexOf(','))));
        ASSERT_TRUE(record) << c.sentence;
        EXPECT_EQ(start(record), c.start) << c.sentence;
        EXPECT_EQ(end(record), c.end) << c.sentence;
        EXPECT_EQ(record->userID(), ATaskRecord::localUserID()) << c.sentence;
    }
}

TEST_F(CSVImporterTest, AbsencesAndEntriesWithoutAnEndAreNamedByRowButNeverStored) {
    // The day is the third column.
    const auto unreadDay = [](const QString& row, const QString& text) {
        return localized(QStringLiteral("CSVImportUnreadDay"))
            .arg(row, QStringLiteral("3"), localized(QStringLiteral("CSVColumn_date")), text);
    };
    const QStringList header{QStringLiteral("type"),     QStringLiteral("task"),
                             QStringLiteral("date"),     QStringLiteral("start_time"),
                             QStringLiteral("end_time"), QStringLiteral("quantity")};
    const QByteArray bytes = "timed,Write,2024-03-18,09:00,10:00,\n"
                             "nonworking,Holiday,2024-03-19,08:00,16:00,\n"
                             "timed,Open,,09:00,,\n"
                             "timed,Nothing,,,,\n"
                             "timed,Bad day,31.02.2024,,,\n"
                             "timed,No such day,2021-02-30,09:00,10:00,\n"
                             "timed,No day,,09:00,10:00,\n";
    const CSVImporter::Report report = imported(bytes, header);
    EXPECT_EQ(report.imported, 1);
    EXPECT_EQ(report.absences.names, QStringList{"2"});
    EXPECT_EQ(report.withoutEnd.names, QStringList{"3"}) << "only a start time: no end";
    EXPECT_EQ(report.unusable.names, (QStringList{"4", "5", "6", "7"}))
        << "a day that cannot be read, or times of day without one, make a row without a day";
    EXPECT_EQ(report.unusable.count, 4);
    EXPECT_EQ(announcedReport(), localized(QStringLiteral("ImportFromCSV")) + u'\n' +
                                     localized(QStringLiteral("ImportSuccessOne")).arg(1) + u'\n' +
                                     localized(QStringLiteral("ImportLeftOut")) + u'\n' +
                                     localized(QStringLiteral("CSVImportLeftOutAbsencesOne"))
                                         .arg(QStringLiteral("1"), QStringLiteral("2")) +
                                     u'\n' +
                                     localized(QStringLiteral("CSVImportLeftOutWithoutEndOne"))
                                         .arg(QStringLiteral("1"), QStringLiteral("3")) +
                                     u'\n' +
                                     localized(QStringLiteral("CSVImportLeftOutUnusable"))
                                         .arg(QStringLiteral("4"), QStringLiteral("4, 5, 6, 7")) +
                                     u'\n' + unreadDay(QStringLiteral("5"), QStringLiteral("31.02.2024")) +
                                     u'\n' + unreadDay(QStringLiteral("6"), QStringLiteral("2021-02-30")));
    const QList<ATaskRecord*> records = storedRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(nameOf(records.first()->relatedTask()), QStringLiteral("Write"));
    EXPECT_TRUE(model().runningRecords(TaskType::all).isEmpty());
    EXPECT_FALSE(fetch<ATask>(view(), Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal,
                                                         QStringLiteral("Holiday"))))
        << "an absence makes no task";
}

TEST_F(CSVImporterTest, RowsFindOrMakeTheirCategoryProjectTaskAndSubTaskByName) {
    const QStringList header{
        QStringLiteral("type"),       QStringLiteral("category"), QStringLiteral("project"),
        QStringLiteral("task"),       QStringLiteral("subtask"),  QStringLiteral("date"),
        QStringLiteral("start_time"), QStringLiteral("duration"), QStringLiteral("quantity"),
        QStringLiteral("rate"),       QStringLiteral("distance"), QStringLiteral("note")};
    const QByteArray bytes = "timed,Office,Web,Design,,2024-03-18,09:00,60,,90,,a\n"
                             "timed,Home,Web,Design,,2024-03-18,09:00,30,,80,,b\n"
                             "timed,Office,Web,Review,Sketch,2024-03-19,09:00,15,,,,c\n"
                             "fixed,Office,Web,Prints,,2024-03-20,09:00,,4,12.5,,d\n"
                             "mileage,Office,Web,Car,,2024-03-21,09:00,30,,0.3,12 km,e\n"
                             "mileage,Office,Web,Car,Trip,2024-03-21,09:00,30,,,5 km,f\n";
    const CSVImporter::Report report = imported(bytes, header);
    EXPECT_EQ(report.imported, 5);
    EXPECT_EQ(report.unusable.count, 1) << "a mileage row with a sub-task makes no record";

    QStringList placed;
    for (ATaskRecord* record : storedRecords()) {
        ATask* task = record->relatedTask();
        ATask* parent = task->relatedTask();
        Project* project = parent ? parent->relatedProject() : task->relatedProject();
        placed.append(QStringList{nameOf(project ? project->relatedCategory() : nullptr), nameOf(project),
                                  nameOf(parent), nameOf(task),
                                  record->value(QStringLiteral("note")).toString()}
                          .join(QLatin1Char('/')));
    }
    placed.sort();
    const QString group = localized(QStringLiteral("FixedRateTaskConvertGroupName"));
    EXPECT_EQ(placed, (QStringList{QStringLiteral("Home/Web//Design/b"), QStringLiteral("Office/Web//Car/e"),
                                   QStringLiteral("Office/Web//Design/a"),
                                   QStringLiteral("Office/Web/") + group + QStringLiteral("/Prints/d"),
                                   QStringLiteral("Office/Web/Review/Sketch/c")}));
    EXPECT_EQ(projectNames(), (QStringList{QStringLiteral("Web"), QStringLiteral("Web")}))
        << "one project per category";

    for (ATaskRecord* record : storedRecords()) {
        const QString note = record->value(QStringLiteral("note")).toString();
        if (note == QLatin1String("a")) {
            EXPECT_EQ(end(record), start(record).addSecs(3600));
            EXPECT_EQ(record->relatedTask()->value(QStringLiteral("hourlyRate")).toDouble(), 90.0);
        } else if (note == QLatin1String("e")) {
            EXPECT_EQ(record->value(QStringLiteral("traveledDistance")).toDouble(), 12000.0);
            EXPECT_DOUBLE_EQ(
                record->relatedTask()->value(QStringLiteral("kilometerRate")).toDouble(),
                LocaleHelpers::useMetricDistances() ? 0.3 : 0.3 / DistanceFormatter::MILES_TO_KILOMETERS)
                << "a rate per mile where the locale measures in miles";
        } else if (note == QLatin1String("d")) {
            ATask* item = record->relatedTask();
            EXPECT_EQ(item->value(QStringLiteral("quantity")).toDouble(), 4.0);
            EXPECT_EQ(item->value(QStringLiteral("fixedRate")).toDouble(), 12.5);
            EXPECT_EQ(start(record), local(2024, 3, 20, 0, 0));
        }
    }
}

TEST_F(CSVImporterTest, ATaskMadeInAnExistingProjectStartsAsTheTaskFormWouldMakeIt) {
    Project* web = model().createProject(SourceType::local);
    web->setValue(QStringLiteral("name"), QStringLiteral("Web"));
    web->setValue(QStringLiteral("defaultHourlyRate"), 90.0);
    web->setValue(QStringLiteral("roundingMethod"), int(PreferencesRoundingMethod::up));
    web->setValue(QStringLiteral("roundingMinutes"), 15);
    save();
    const QStringList header{
        QStringLiteral("project"),          QStringLiteral("task"),           QStringLiteral("date"),
        QStringLiteral("start_time"),       QStringLiteral("end_time"),       QStringLiteral("rate"),
        QStringLiteral("rounding_minutes"), QStringLiteral("rounding_method")};
    const QByteArray bytes = "Web,Design,2024-03-18,09:00,10:00,,,\n"
                             "Web,Review,2024-03-18,10:00,11:00,not a rate,x,sideways\n"
                             "Web,Write,2024-03-18,11:00,12:00,120,5,DOWN\n";
    EXPECT_EQ(imported(bytes, header).imported, 3);

    const struct {
        const char* sentence;
        const char* task;
        double rate;
        qint64 minutes;
        qint64 method;
        qint64 flags;
    } cases[] = {
        {"a row without a rate or rounding: the project's, followed", "Design", 90, 15, 2, 0},
        {"a row whose rate and rounding read as none: the same", "Review", 90, 15, 2, 0},
        {"a row with its own rate and rounding: those, set on the task", "Write", 120, 5, 0,
         ModifierFlag::hourlyRate | ModifierFlag::roundingMinutes | ModifierFlag::roundingMethod},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto* task = static_cast<TimedTask*>(
            fetch(view(), TimedTask::entityName(),
                  Predicate::compare(QStringLiteral("name"), Predicate::Operator::equal,
                                     QString::fromUtf8(c.task)),
                  std::nullopt, 1)
                .value(0));
        ASSERT_TRUE(task);
        EXPECT_EQ(task->relatedProject(), web) << "the existing project";
        EXPECT_DOUBLE_EQ(task->doubleValue(QStringLiteral("hourlyRate")), c.rate);
        EXPECT_EQ(task->intValue(QStringLiteral("roundingMinutes")), c.minutes);
        EXPECT_EQ(task->intValue(QStringLiteral("roundingMethod")), c.method);
        EXPECT_TRUE(task->boolValue(QStringLiteral("billable")));
        EXPECT_EQ(task->modifierFlags(), c.flags);
    }

    // The hour of Design is worth the project's rate in the export.
    const QList<ATaskRecord*> records = storedRecords();
    ASSERT_EQ(records.size(), 3);
    const QStringList line = CSVExporter(ExportEnvironment::current(view()))
                                 .exportCSV({records.first()}, BaseExporter::ClusterOption::none)
                                 .split(QLatin1Char('\n'))
                                 .value(1)
                                 .split(QLatin1Char(','));
    ASSERT_EQ(line.size(), 22);
    EXPECT_EQ(line[3], QStringLiteral("Design"));
    EXPECT_EQ(line[15], QStringLiteral("90"));
    EXPECT_EQ(line[16], QStringLiteral("90"));
}

TEST_F(CSVImporterTest, ReplacingDeletesTheOldDataInTheSameSaveAndLeavesTheFileAsItWas) {
    makeTask(QStringLiteral("Old"), QStringLiteral("Kept until the import is stored"));
    save();
    const QString path = written("Write,2024-03-18,09:00,10:00\n");
    const QByteArray before = digest(path);
    auto running = importer(path, kDayAndTimes);
    ASSERT_FALSE(running->prepareImportData());
    const CSVImporter::Report report = run(std::move(running), true);
    EXPECT_EQ(report.imported, 1);
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("DefaultProject")});
    EXPECT_EQ(digest(path), before);
    EXPECT_GE(syncFinished, 1);
    ASSERT_EQ(done.size(), 1);
    EXPECT_FALSE(done.first().isValid()) << "a successful import ends without an error";
}

TEST_F(CSVImporterTest, CancellingEndsAtOnceAndStoresNothingNotEvenTheReplacement) {
    makeTask(QStringLiteral("Old"), QStringLiteral("Survives"));
    save();
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "Write,2024-03-18,09:00,10:00\n";
    auto running = importer(written(bytes), kDayAndTimes);
    ASSERT_FALSE(running->prepareImportData());
    QObject listener;
    int progress = 0;
    model().addObserver(
        &listener,
        [&](EventProtocol*, const QVariant&) {
            if (++progress == 1)
                model().performAction(DataModel::Event::databaseImportingCancelled);
        },
        DataModel::Event::databaseImporting);
    std::weak_ptr<CSVImporter> watched = running;
    running->startImport(true);
    running.reset();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return watched.expired(); }, 20000));
    TestSupport::spinFor(200);
    model().removeObserver(&listener);
    EXPECT_EQ(done.size(), 1) << "the end is announced once";
    EXPECT_GE(syncFinished, 1);
    EXPECT_GE(progress, 1);
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Old")});
    EXPECT_TRUE(storedRecords().isEmpty());
}

TEST_F(CSVImporterTest, TheExportReadsBackAsTheSameRecordsInBothSeparatorLocales) {
    const struct {
        const char* sentence;
        QLocale locale;
        bool windows;
    } cases[] = {
        {"English, miles, UTF-8", QLocale(QLocale::English, QLocale::UnitedStates), false},
        {"British, miles, UTF-8", QLocale(QLocale::English, QLocale::UnitedKingdom), false},
        {"German, kilometres, Windows-1252, semicolons", QLocale(QLocale::German, QLocale::Germany), true},
    };
    for (const auto& c : cases) {
        TestSupport::LocaleGuard locale(c.locale);
        world->updateFormatters();
        model().deleteAllData();
        TimedTask* design = makeTask(QStringLiteral("Café"), QStringLiteral("Design"));
        makeRecord(design, QStringLiteral("Menü; \"new\", draft"), local(2024, 3, 31, 3, 30));
        auto* trips =
            static_cast<MileageTask*>(model().createTask(design->relatedProject(), TaskType::mileage));
        trips->setValue(QStringLiteral("name"), QStringLiteral("Car"));
        // 0.655 a mile, as typed in an American or British form.
        trips->setValue(QStringLiteral("kilometerRate"), 0.655 / 1.609344);
        MileageTaskRecord* trip = model().createMileageTaskRecord(trips);
        trip->setValue(QStringLiteral("timeStart"), local(2024, 2, 29, 22, 0));
        trip->setValue(QStringLiteral("timeEnd"), local(2024, 3, 1, 1, 0));
        trip->setValue(QStringLiteral("traveledDistance"), 12500.0);
        // 48 miles, typed as such.
        MileageTaskRecord* longTrip = model().createMileageTaskRecord(trips);
        longTrip->setValue(QStringLiteral("timeStart"), local(2024, 3, 2, 8, 0));
        longTrip->setValue(QStringLiteral("timeEnd"), local(2024, 3, 2, 9, 0));
        longTrip->setValue(QStringLiteral("traveledDistance"), 48 * 1609.344);
        save();
        const auto describe = [this] {
            QStringList lines;
            for (ATaskRecord* record : storedRecords())
                lines.append(QStringList{
                    nameOf(record->relatedTask()->relatedProject()), nameOf(record->relatedTask()),
                    start(record).toString(Qt::ISODate), end(record).toString(Qt::ISODate),
                    record->value(QStringLiteral("note")).toString(),
                    // Every millimetre of a trip, and what it earns to the cent.
                    QString::number(record->doubleValue(QStringLiteral("traveledDistance")), 'f', 3),
                    QString::number(record->revenue(), 'f', 2)}
                                 .join(QLatin1Char('|')));
            return lines;
        };
        const QStringList before = describe();
        const QString text = CSVExporter(ExportEnvironment::current(view()))
                                 .exportCSV(storedRecords(), BaseExporter::ClusterOption::none);
        const QString path = written(c.windows ? CSVExporter::windows1252(text) : text.toUtf8());
        auto running = importer(path, CSVExporter::columnNames(), true);
        ASSERT_FALSE(running->prepareImportData()) << c.sentence;
        EXPECT_EQ(run(std::move(running), true).imported, 3) << c.sentence;
        EXPECT_EQ(describe().join(QLatin1Char('\n')).toStdString(),
                  before.join(QLatin1Char('\n')).toStdString())
            << c.sentence;
    }
}

TEST_F(CSVImporterTest, RecordsOfADayOrLongerOrOverAChangeOfTheClocksReadBackAsExported) {
    TimedTask* design = makeTask(QStringLiteral("Web"), QStringLiteral("Design"));
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
    };
    // In Berlin the clocks skip 02:00 to 03:00 on 29 March 2026 and repeat 02:00 to 03:00 on
    // 25 October 2026.
    const struct {
        const char* sentence;
        QDateTime start;
        QDateTime end;
    } cases[] = {
        {"a whole day", local(2024, 3, 19, 9, 0), local(2024, 3, 20, 9, 0)},
        {"past midnight into the next evening", local(2024, 3, 21, 22, 0), local(2024, 3, 22, 23, 30)},
        {"a timer left running over the weekend", local(2024, 3, 22, 17, 0), local(2024, 3, 25, 9, 15)},
        {"two days over the spring change", utc(3, 28, 7, 0), utc(3, 30, 9, 0)},
        {"two days over the autumn change", utc(10, 24, 7, 0), utc(10, 26, 9, 0)},
        {"in the first pass of the repeated hour", utc(10, 25, 0, 10), utc(10, 25, 0, 50)},
        {"from the first pass into the second", utc(10, 25, 0, 30), utc(10, 25, 1, 15)},
        {"in the second pass of the repeated hour", utc(10, 25, 1, 10), utc(10, 25, 1, 50)},
    };
    for (const auto& c : cases) {
        ATaskRecord* record = model().createTimedTaskRecord(design);
        record->setValue(QStringLiteral("timeStart"), c.start);
        record->setValue(QStringLiteral("timeEnd"), c.end);
    }
    save();
    const QString text = CSVExporter(ExportEnvironment::current(view()))
                             .exportCSV(storedRecords(), BaseExporter::ClusterOption::none);
    auto running = importer(written(text.toUtf8()), CSVExporter::columnNames(), true);
    ASSERT_FALSE(running->prepareImportData());
    EXPECT_EQ(run(std::move(running), true).imported, std::size(cases));

    const QList<ATaskRecord*> records = storedRecords();
    ASSERT_EQ(records.size(), std::size(cases));
    for (qsizetype i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].sentence);
        EXPECT_EQ(start(records.at(i)).toUTC().toString(Qt::ISODate).toStdString(),
                  cases[i].start.toUTC().toString(Qt::ISODate).toStdString());
        EXPECT_EQ(end(records.at(i)).toUTC().toString(Qt::ISODate).toStdString(),
                  cases[i].end.toUTC().toString(Qt::ISODate).toStdString());
    }

    // Clock times changed by hand after the export decide, as on a row without time stamps.
    const QByteArray edited = "2024-03-19,09:00,17:00," +
                              QByteArray::number(cases[0].start.toSecsSinceEpoch()) + "," +
                              QByteArray::number(cases[0].end.toSecsSinceEpoch()) + "\n";
    auto read =
        prepared(edited, {QStringLiteral("date"), QStringLiteral("start_time"), QStringLiteral("end_time"),
                          QStringLiteral("unix_start"), QStringLiteral("unix_end")});
    ASSERT_EQ(read->processedCSVData().size(), 1);
    const std::optional<CSVDataRow::Times> times = read->processedCSVData().first().times();
    ASSERT_TRUE(times && times->end);
    EXPECT_EQ(times->start, local(2024, 3, 19, 9, 0));
    EXPECT_EQ(*times->end, local(2024, 3, 19, 17, 0));
}

TEST_F(CSVImporterTest, ItemsOfOneNameBilledAgainReadBackAsAnItemEachAndOnceAgainReplaceNothing) {
    Project* web = model().createProject(SourceType::local);
    web->setValue(QStringLiteral("name"), QStringLiteral("Web"));
    auto* group = static_cast<FixedRateTask*>(model().createTask(web, TaskType::fixedRate));
    group->setValue(QStringLiteral("name"), localized(QStringLiteral("FixedRateTaskConvertGroupName")));
    FixedRateSubTask* march = model().createFixedRateSubTask(group, QStringLiteral("Hosting"));
    march->setValue(QStringLiteral("fixedRate"), 20.0);
    march->setValue(QStringLiteral("quantity"), 1.0);
    auto* first = static_cast<ATaskRecord*>(march->toMany(QStringLiteral("records")).first());
    first->setValue(QStringLiteral("timeStart"), local(2024, 3, 1, 0, 0));
    first->setValue(QStringLiteral("timeEnd"), local(2024, 3, 1, 0, 0));
    // The next month's hosting, billed as the program repeats an item: a copy of its record.
    ATaskRecord* second = model().duplicateRecord(first);
    ASSERT_TRUE(second);
    second->relatedTask()->setValue(QStringLiteral("quantity"), 2.0);
    second->setValue(QStringLiteral("timeStart"), local(2024, 4, 1, 0, 0));
    second->setValue(QStringLiteral("timeEnd"), local(2024, 4, 1, 0, 0));
    save();
    const auto describe = [this] {
        QStringList items;
        for (ATaskRecord* record : storedRecords())
            items.append(QStringList{nameOf(record->relatedTask()->relatedTask()),
                                     nameOf(record->relatedTask()), start(record).toString(Qt::ISODate),
                                     QString::number(record->revenue(), 'f', 2)}
                             .join(QLatin1Char('|')));
        return items.join(QLatin1Char('\n')).toStdString();
    };
    const std::string before = describe();
    ASSERT_EQ(storedRecords().size(), 2);
    const QString path = written(CSVExporter(ExportEnvironment::current(view()))
                                     .exportCSV(storedRecords(), BaseExporter::ClusterOption::none)
                                     .toUtf8());

    auto replacing = importer(path, CSVExporter::columnNames(), true);
    ASSERT_FALSE(replacing->prepareImportData());
    EXPECT_EQ(run(std::move(replacing), true).imported, 2);
    EXPECT_EQ(describe(), before) << "into no data";

    auto adding = importer(path, CSVExporter::columnNames(), true);
    ASSERT_FALSE(adding->prepareImportData());
    EXPECT_EQ(run(std::move(adding)).imported, 2);
    EXPECT_EQ(describe(), before) << "into the data the file came from";
}
