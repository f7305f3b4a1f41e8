#include "ImportFixture.h"

#include "app/Classes/import/MiteImporter.h"
#include "app/Classes/model/entities/ProjectCategory.h"

#include "Plinth/Localization.h"

#include <QtCore/QTimeZone>

#include <algorithm>

namespace {

// An export in mite's layout, with the records given.
QByteArray exportFile(const QByteArray& records) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<account>\n" + records + "\n</account>\n";
}

QByteArray entry(const char* id, const char* project, const char* service, const QByteArray& dateAt,
                 const QByteArray& createdAt, const QByteArray& minutes, const QByteArray& note = "") {
    return "<time-entry><id>" + QByteArray(id) + "</id><project-id>" + project + "</project-id><service-id>" +
           service + "</service-id><date-at>" + dateAt + "</date-at><created-at>" + createdAt +
           "</created-at><minutes>" + minutes + "</minutes><note>" + note + "</note></time-entry>\n";
}

// Customers Acme (archived) and Lonely; the project Site of Acme (hourly rate 60, a budget
// of 600 minutes) and the project Idle without entries; the services Design (rate 75.50)
// and Support (no rate, archived), and Unused; two entries.
const QByteArray kExport = exportFile(
    "<customers>\n"
    "<customer><id>1</id><name>Acme &amp; Sons</name><archived>true</archived></customer>\n"
    "<customer><id>2</id><name>Lonely</name></customer>\n"
    "</customers>\n"
    "<project><id>42</id><name>Site</name><customer-id>1</customer-id>"
    "<active-hourly-rate>hourly_rate</active-hourly-rate><hourly-rate>6000</hourly-rate>"
    "<budget-type>minutes</budget-type><budget>600</budget><archived>false</archived></project>\n"
    "<project><id>43</id><name>Idle</name></project>\n"
    "<service><id>17</id><name>Design</name><hourly-rate>7550</hourly-rate></service>\n"
    "<service><id>18</id><name>Support</name><archived>true</archived><billable>false</billable></service>\n"
    "<service><id>19</id><name>Unused</name></service>\n" +
    entry("100", "42", "17", "2024-03-05", "2024-03-07T09:41:27+01:00", "90", "first") +
    entry("101", "42", "18", "2024-02-29", "2024-02-29T16:00:00Z", "30"));

// The project Site with the service S and `count` entries of five minutes.
QByteArray manyEntries(int count) {
    QByteArray records =
        "<project><id>42</id><name>Site</name></project><service><id>1</id><name>S</name></service>";
    for (int i = 0; i < count; ++i)
        records +=
            entry(QByteArray::number(i).constData(), "42", "1", "2024-01-02", "2024-01-02T10:00:00Z", "5");
    return exportFile(records);
}

} // namespace

class MiteImporterTest : public ImportFixture {
protected:
    QString write(const QByteArray& bytes, const char* name = "mite.xml") {
        const QString file = home.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(TestSupport::writeFile(file, bytes));
        return file;
    }
    std::shared_ptr<MiteImporter> importer(const QString& file) {
        return std::make_shared<MiteImporter>(file, model(), world->syncController());
    }
    // Runs the import to its end; its error, if any.
    std::optional<ImportError> run(const std::shared_ptr<MiteImporter>& running, bool replace) {
        if (std::optional<ImportError> refused = running->prepareImportData())
            return refused;
        running->startImport(replace);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return running->isFinished(); }, 20000));
        return running->importError();
    }
    ATaskRecord* record(const char* id) {
        return static_cast<ATaskRecord*>(fetch(view(), ATaskRecord::entityName(), QString::fromLatin1(id)));
    }
    ManagedObject* object(const QString& entity, const char* id) {
        return fetch(view(), entity, QString::fromLatin1(id));
    }
};

TEST_F(MiteImporterTest, anEntryTakesItsDayFromDateAtAndItsTimeOfDayFromCreatedAt) {
    const QString file = write(exportFile(
        "<project><id>42</id><name>Site</name></project><service><id>17</id><name>Design</name></service>" +
        entry("1", "42", "17", "2024-03-05", "2024-03-07T09:41:27+01:00", "90") +
        // A time the clock skips that day is counted on from midnight.
        entry("2", "42", "17", "2024-03-31", "2024-03-30T02:30:00+01:00", "60") +
        entry("3", "42", "17", "2024-02-29", "2024-02-01T23:15:59Z", "0") +
        // Where the clock skips midnight, the day starts at the hour it jumps to.
        entry("4", "42", "17", "2024-09-08", "2024-09-09T00:30:00-03:00", "60")));
    const struct {
        const char* zone;
        const char* id;
        QDateTime from;
        QDateTime to;
    } cases[] = {
        {"Europe/Berlin", "1", QDateTime(QDate(2024, 3, 5), QTime(9, 41), QTimeZone("Europe/Berlin")),
         QDateTime(QDate(2024, 3, 5), QTime(11, 11), QTimeZone("Europe/Berlin"))},
        {"UTC", "1", QDateTime(QDate(2024, 3, 5), QTime(8, 41), QTimeZone::utc()),
         QDateTime(QDate(2024, 3, 5), QTime(10, 11), QTimeZone::utc())},
        {"Europe/Berlin", "2", QDateTime(QDate(2024, 3, 31), QTime(1, 30), QTimeZone::utc()),
         QDateTime(QDate(2024, 3, 31), QTime(2, 30), QTimeZone::utc())},
        {"UTC", "2", QDateTime(QDate(2024, 3, 31), QTime(1, 30), QTimeZone::utc()),
         QDateTime(QDate(2024, 3, 31), QTime(2, 30), QTimeZone::utc())},
        {"Europe/Berlin", "3", QDateTime(QDate(2024, 2, 29), QTime(0, 15), QTimeZone("Europe/Berlin")),
         QDateTime(QDate(2024, 2, 29), QTime(0, 15), QTimeZone("Europe/Berlin"))},
        {"UTC", "3", QDateTime(QDate(2024, 2, 29), QTime(23, 15), QTimeZone::utc()),
         QDateTime(QDate(2024, 2, 29), QTime(23, 15), QTimeZone::utc())},
        {"America/Santiago", "4", QDateTime(QDate(2024, 9, 8), QTime(4, 30), QTimeZone::utc()),
         QDateTime(QDate(2024, 9, 8), QTime(5, 30), QTimeZone::utc())},
        {"UTC", "4", QDateTime(QDate(2024, 9, 8), QTime(3, 30), QTimeZone::utc()),
         QDateTime(QDate(2024, 9, 8), QTime(4, 30), QTimeZone::utc())},
    };
    for (const auto& c : cases) {
        TestSupport::TimeZoneGuard zone(c.zone);
        ASSERT_EQ(run(importer(file), true), std::nullopt);
        ATaskRecord* imported = record(c.id);
        ASSERT_TRUE(imported) << c.zone << " " << c.id;
        EXPECT_EQ(imported->dateValue(QStringLiteral("timeStart")), c.from) << c.zone << " " << c.id;
        EXPECT_EQ(imported->dateValue(QStringLiteral("timeEnd")), c.to) << c.zone << " " << c.id;
        EXPECT_TRUE(model().runningRecords(TaskType::all).isEmpty()) << c.zone << " " << c.id;
    }
}

TEST_F(MiteImporterTest, createdAtGivesItsTimeOfDayWithEveryOffsetFormAndNothingWhenOutOfRange) {
    TestSupport::TimeZoneGuard zone("UTC");
    const struct {
        const char* createdAt;
        std::optional<QTime> start;
    } cases[] = {
        {"2024-03-07T09:41:27+01:00", QTime(8, 41)},
        {"2024-03-07T09:41:27+0100", QTime(8, 41)},
        {"2024-03-07T09:41:27-05:30", QTime(15, 11)},
        {"2024-03-07T23:59:59-0230", QTime(2, 29)},
        {"2024-03-07T09:41:27Z", QTime(9, 41)},
        {"2024-02-29T00:00:59Z", QTime(0, 0)},
        // The end of a day is the next day's midnight.
        {"2024-03-07T24:00:00Z", QTime(0, 0)},
        {"2024-03-07T09:41:27+24:00", std::nullopt},
        {"2024-03-07T09:41:27+01:60", std::nullopt},
        {"2024-03-07T09:60:27Z", std::nullopt},
        {"2024-03-07T09:41:60Z", std::nullopt},
        {"2023-02-29T09:41:27Z", std::nullopt},
        {"0000-03-07T09:41:27Z", std::nullopt},
        {"2024-03-07t09:41:27Z", std::nullopt},
        {"2024-03-07T09:41:27z", std::nullopt},
        {"2024-03-07T09:41:27+01:00 ", std::nullopt},
    };
    QByteArray body =
        "<project><id>42</id><name>Site</name></project><service><id>17</id><name>Design</name></service>";
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
        body += entry(QByteArray::number(i).constData(), "42", "17", "2024-03-05", cases[i].createdAt, "30");
    auto running = importer(write(exportFile(body)));
    ASSERT_EQ(run(running, true), std::nullopt);
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        const ATaskRecord* imported = record(QByteArray::number(i).constData());
        ASSERT_EQ(imported != nullptr, cases[i].start.has_value()) << cases[i].createdAt;
        if (!imported)
            continue;
        const QDateTime start(QDate(2024, 3, 5), *cases[i].start, QTimeZone::utc());
        EXPECT_EQ(imported->dateValue(QStringLiteral("timeStart")), start) << cases[i].createdAt;
        EXPECT_EQ(imported->dateValue(QStringLiteral("timeEnd")), start.addSecs(30 * 60))
            << cases[i].createdAt;
    }
    EXPECT_EQ(running->report().withoutTimes.count, 9);
}

TEST_F(MiteImporterTest, importsCustomersProjectsAndServicesAndUpdatesThemOnASecondImport) {
    const QString file = write(kExport);
    const QByteArray before = digest(file);
    ASSERT_EQ(run(importer(file), false), std::nullopt);

    auto* acme = static_cast<ProjectCategory*>(object(ProjectCategory::entityName(), "1"));
    ASSERT_TRUE(acme);
    EXPECT_EQ(acme->stringValue(QStringLiteral("name")), QStringLiteral("Acme & Sons"));
    EXPECT_TRUE(acme->isCompleted());
    EXPECT_TRUE(object(ProjectCategory::entityName(), "2")) << "a customer without projects is kept";
    EXPECT_FALSE(object(Project::entityName(), "43")) << "a project without entries is left out";

    auto* site = static_cast<Project*>(object(Project::entityName(), "42"));
    ASSERT_TRUE(site);
    EXPECT_EQ(site->relatedCategory(), acme);
    EXPECT_EQ(site->intValue(QStringLiteral("color")), acme->intValue(QStringLiteral("color")));
    EXPECT_EQ(site->doubleValue(QStringLiteral("defaultHourlyRate")), 60.0);
    EXPECT_EQ(site->plannedDuration(), 36000.0);
    EXPECT_FALSE(site->isCompleted());

    const struct {
        const char* id;
        const char* name;
        double hourlyRate;
        bool billable;
        bool completed;
    } tasks[] = {
        {"17-42", "Design", 75.5, true, false},
        // Without a rate of its own the service takes the project's.
        {"18-42", "Support", 60.0, false, true},
    };
    for (const auto& c : tasks) {
        auto* task = dynamic_cast<TimedTask*>(object(ATask::entityName(), c.id));
        ASSERT_TRUE(task) << c.id;
        EXPECT_EQ(task->relatedProject(), site) << c.id;
        EXPECT_EQ(task->name(), QString::fromLatin1(c.name)) << c.id;
        EXPECT_EQ(task->doubleValue(QStringLiteral("hourlyRate")), c.hourlyRate) << c.id;
        EXPECT_EQ(task->boolValue(QStringLiteral("billable")), c.billable) << c.id;
        EXPECT_EQ(task->isCompleted(), c.completed) << c.id;
    }
    EXPECT_EQ(count<ATask>(view()), 2) << "an unused service makes no task";
    EXPECT_EQ(record("100")->relatedTask(), object(ATask::entityName(), "17-42"));
    EXPECT_EQ(record("100")->stringValue(QStringLiteral("note")), QStringLiteral("first"));

    // The same export, edited: the second import updates what the first one made.
    QByteArray edited = kExport;
    edited.replace("<note>first</note>", "<note>first, edited</note>")
        .replace("<name>Site</name>", "<name>Site 2</name>");
    ASSERT_EQ(run(importer(write(edited, "edited.xml")), false), std::nullopt);
    EXPECT_EQ(site->name(), QStringLiteral("Site 2"));
    EXPECT_EQ(record("100")->stringValue(QStringLiteral("note")), QStringLiteral("first, edited"));
    EXPECT_EQ(count<Project>(view()), 1);
    EXPECT_EQ(count<ATask>(view()), 2);
    EXPECT_EQ(records().size(), 2);
    EXPECT_EQ(digest(file), before);
}

TEST_F(MiteImporterTest, newEntriesGoToTheTaskOfTheirProjectAfterTheOldTaskWasMovedAway) {
    ASSERT_EQ(run(importer(write(kExport)), false), std::nullopt);
    auto* site = static_cast<Project*>(object(Project::entityName(), "42"));
    ASSERT_TRUE(site);
    // The user moves the imported task Design to a project of their own.
    auto* design = static_cast<TimedTask*>(object(ATask::entityName(), "17-42"));
    ASSERT_TRUE(design);
    Project* other = model().createProject(SourceType::local);
    other->setValue(QStringLiteral("name"), QStringLiteral("Other"));
    design->setToOne(QStringLiteral("relatedProject"), other);
    save();

    // A later export of the same account with one more entry of Design in Site.
    QByteArray later = kExport;
    later.replace("</account>",
                  entry("102", "42", "17", "2024-03-08", "2024-03-08T10:00:00Z", "45") + "</account>");
    ASSERT_EQ(run(importer(write(later, "later.xml")), false), std::nullopt);
    ATaskRecord* added = record("102");
    ASSERT_TRUE(added);
    ASSERT_TRUE(added->relatedTask());
    EXPECT_EQ(added->relatedTask()->project(), site) << "the entry belongs to the project it was made in";
    EXPECT_EQ(record("100")->relatedTask(), design)
        << "a record already imported stays where the user put it";
}

TEST_F(MiteImporterTest, projectRatesAndBudgetsFollowTheirTypes) {
    const struct {
        const char* fields;
        double defaultHourlyRate;
        double plannedBudget;
        double plannedDuration;
    } cases[] = {
        {"<active-hourly-rate>hourly_rate</active-hourly-rate><hourly-rate>1250</hourly-rate>", 12.5, 0, 0},
        {"<active-hourly-rate>service</active-hourly-rate><hourly-rate>1250</hourly-rate>", 0, 0, 0},
        {"<budget-type>cents</budget-type><budget>150000</budget>", 0, 1500, 0},
        {"<budget-type>minutes</budget-type><budget>600</budget>", 0, 0, 36000},
        {"<budget-type>minutes</budget-type><budget>NaN</budget>", 0, 0, 0},
        {"<budget-type>minutes</budget-type><budget>1e307</budget>", 0, 0, 0},
        {"<budget-type>hours</budget-type><budget>10</budget>", 0, 0, 0},
        // A property written twice in one record is joined: "1" and "250" make 1250.
        {"<active-hourly-rate>hourly_rate</active-hourly-rate><hourly-rate>1</hourly-rate><x><hourly-rate>250"
         "</hourly-rate></x>",
         12.5, 0, 0},
    };
    for (const auto& c : cases) {
        const QString file =
            write(exportFile("<project><id>42</id><name>Site</name>" + QByteArray(c.fields) +
                             "</project><service><id>1</id><name>S</name></service>" +
                             entry("1", "42", "1", "2024-01-02", "2024-01-02T10:00:00Z", "5")));
        ASSERT_EQ(run(importer(file), true), std::nullopt) << c.fields;
        auto* site = static_cast<Project*>(object(Project::entityName(), "42"));
        ASSERT_TRUE(site) << c.fields;
        EXPECT_EQ(site->doubleValue(QStringLiteral("defaultHourlyRate")), c.defaultHourlyRate) << c.fields;
        EXPECT_EQ(site->plannedBudget(), c.plannedBudget) << c.fields;
        EXPECT_EQ(site->plannedDuration(), c.plannedDuration) << c.fields;
    }
}

TEST_F(MiteImporterTest, aBrokenOrHostileFileStoresNothingAndNamesWhereItBroke) {
    makeTask(QStringLiteral("Kept"), QStringLiteral("Work"));
    save();
    const auto stored = records();
    const QByteArray valid = kExport;
    const struct {
        const char* sentence;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"empty", QByteArray(), QStringLiteral("empty")},
        {"truncated", valid.first(valid.size() / 2), QStringLiteral("line ")},
        {"not XML", "Project;Task\nSite;Design\n", QStringLiteral("line 1")},
        {"an entity bomb",
         "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><account><customer><id>1</id><name>&c;</name></customer>"
         "</account>",
         QStringLiteral("document type")},
        {"an external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><account><customer>"
         "<id>1</id><name>&e;</name></customer></account>",
         QStringLiteral("document type")},
        {"an undeclared entity", exportFile("<customer><id>1</id><name>&nbsp;</name></customer>"),
         QStringLiteral("name")},
    };
    for (const auto& c : cases) {
        for (const bool replace : {false, true}) {
            const QString file = write(c.bytes);
            const QByteArray before = digest(file);
            const std::optional<ImportError> error = run(importer(file), replace);
            ASSERT_TRUE(error) << c.sentence;
            EXPECT_TRUE(error->detailedError.contains(c.reason))
                << c.sentence << ": " << error->detailedError.toStdString();
            EXPECT_EQ(records(), stored) << c.sentence;
            EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Kept")}) << c.sentence;
            EXPECT_EQ(digest(file), before) << c.sentence;
        }
    }
    EXPECT_EQ(syncFinished, int(std::size(cases)) * 2 - 2)
        << "every started import ends, refused ones never start";
}

TEST_F(MiteImporterTest, oddButReadableFilesImportWhatTheyCanAndNameEntriesWithoutTimes) {
    const QByteArray longNote(10 * 1024 * 1024, 'n');
    const QByteArray body =
        "<project><id>42</id><name>Caf\xE9</name></project><service><id>1</id><name>S</name></service>" +
        entry("1", "42", "1", "2024-01-02", "2024-01-02T10:00:00Z", "5", longNote) +
        entry("2", "42", "1", "2023-02-29", "2024-01-02T10:00:00Z", "5") +
        entry("3", "42", "1", "2024-01-02", "yesterday", "5") +
        entry("4", "42", "1", "2024-01-02", "2024-01-02T10:00:00Z", "NaN") +
        entry("5", "42", "1", "2024-01-02", "2024-01-02T10:00:00Z", "99999999999999999999") +
        entry("6", "42", "1", "2024-01-02", "2024-01-02T10:00:00Z", "-30") +
        "<time-entry><id>7</id><project-id>42</project-id><service-id>1</service-id></time-entry>" +
        "<time-entry><id>8</id><project-id>42</project-id><date-at>2024-01-02</date-at>"
        "<created-at>2024-01-02T10:00:00Z</created-at><minutes>5</minutes></time-entry>";
    // Windows-1252 text: its "é" is one byte, so the file is no UTF-8.
    auto running = importer(write(exportFile(body)));
    ASSERT_EQ(run(running, false), std::nullopt);
    EXPECT_EQ(projectNames(), QStringList{QString::fromUtf8("Caf\xC3\xA9")});
    EXPECT_EQ(running->report().imported, 1);
    EXPECT_EQ(running->report().withoutTimes.names, (QStringList{"2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(announcedReport(), localized(QStringLiteral("ImportFromMite")) + u'\n' +
                                     localized(QStringLiteral("ImportSuccessOne")).arg(1) + u'\n' +
                                     localized(QStringLiteral("ImportLeftOut")) + u'\n' +
                                     localized(QStringLiteral("MiteImportLeftOutWithoutTimes"))
                                         .arg(QStringLiteral("6"), QStringLiteral("2, 3, 4, 5, 6, 7")));
    ASSERT_TRUE(record("1"));
    EXPECT_EQ(record("1")->stringValue(QStringLiteral("note")).size(), longNote.size());
    EXPECT_EQ(records().keys(), QStringList{QStringLiteral("1")}) << "entry 8 names no service";
    EXPECT_TRUE(model().runningRecords(TaskType::all).isEmpty());

    // UTF-8 behind a byte-order mark reads as UTF-8.
    ASSERT_EQ(run(importer(write("\xEF\xBB\xBF" +
                                     exportFile("<customer><id>9</id><name>Caf\xC3\xA9</name></customer>"),
                                 "bom.xml")),
                  false),
              std::nullopt);
    EXPECT_EQ(object(ProjectCategory::entityName(), "9")->value(QStringLiteral("name")).toString(),
              QString::fromUtf8("Caf\xC3\xA9"));

    // UTF-8 reads as UTF-8 whatever encoding the file declares.
    ASSERT_EQ(
        run(importer(write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<account><customer><id>10</id>"
                           "<name>Caf\xC3\xA9</name></customer></account>\n",
                           "declared.xml")),
            false),
        std::nullopt);
    EXPECT_EQ(object(ProjectCategory::entityName(), "10")->value(QStringLiteral("name")).toString(),
              QString::fromUtf8("Caf\xC3\xA9"));
}

TEST_F(MiteImporterTest, cancellingEndsAtOnceAndStoresNothing) {
    const QString file = write(manyEntries(3000));
    makeTask(QStringLiteral("Kept"), QStringLiteral("Work"));
    save();
    expectACancelEndsAtOnceAndStoresNothing(importer(file));
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Kept")});
}

TEST_F(MiteImporterTest, progressIsAnnouncedAtMostOncePerThousandthAndReachesTheEnd) {
    const QString file = write(manyEntries(3000));
    QObject listener;
    QList<double> progress;
    model().addObserver(
        &listener,
        [&](EventProtocol*, const QVariant& value) { progress.append(value.toList().value(0).toDouble()); },
        DataModel::Event::databaseImporting);
    ASSERT_EQ(run(importer(file), true), std::nullopt);
    TestSupport::spinFor(100);
    model().removeObserver(&listener);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_LE(progress.size(), 1001) << "an entry each would flood the main thread";
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_EQ(records().size(), 3000);
}
