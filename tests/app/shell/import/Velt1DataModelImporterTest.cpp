#include "ImportFixture.h"

#include "app/Classes/import/Velt1DataModelImporter.h"
#include "app/Classes/model/entities/RGBColor.h"
#include "app/Classes/model/previous/PreviousStore.h"

#include "support/legacystore/LegacyStoreFile.h"

#include "Plinth/Localization.h"

#include <QtCore/QDirIterator>
#include <QtCore/QTimeZone>

// A data file of the first version: the projects Garden (palette colour 3, open), Kitchen
// (its own colour, completed), Attic (a colour number the palette lacks) and Empty (no
// task); the tasks Digging (with rounding and rate), Painting, Sorting and Loose (without
// project); sessions that end, one that never ended, one that never started, and sessions
// that cannot be placed.
class Velt1DataModelImporterTest : public ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        previousTemporaryFolder = qgetenv("TMPDIR");
        qputenv("TMPDIR", home.filePath(QStringLiteral("tmp")).toUtf8());
        QDir().mkpath(home.filePath(QStringLiteral("tmp")));
        path = home.filePath(QStringLiteral("Velt.storedata"));
        LegacyStoreFile file(path, Velt1DataModelImporter::storeModel());
        const QString project = QString::number(file.entity(QStringLiteral("ProjectVO")));
        const QString task = QString::number(file.entity(QStringLiteral("TaskVO")));
        const QStringList rows{
            "INSERT INTO ZABSTRACTDATAVO (Z_PK, Z_ENT, ZUNIQUEIDENTIFIER, ZNAME, ZCOMPLETED, ZISOPENED, "
            "ZCOLORIDENTIFIER, ZCUSTOMCOLOR) VALUES "
            "(1, " +
                project +
                ", 'p-1', 'Garden', 0, 1, 3, NULL), "
                "(2, " +
                project +
                ", 'p-2', 'Kitchen', 1, 0, 1, 1193046), "
                "(3, " +
                project +
                ", 'p-3', 'Attic', 0, 0, 9, NULL), "
                "(4, " +
                project + ", 'p-4', 'Empty', 0, 0, 0, NULL)",
            "INSERT INTO ZABSTRACTDATAVO (Z_PK, Z_ENT, ZUNIQUEIDENTIFIER, ZNAME, ZCOMPLETED, "
            "ZRELATEDPROJECT, "
            "ZROUNDINGMETHOD, ZROUNDINGMINUTES, ZHOURLYRATE) VALUES "
            "(5, " +
                task +
                ", 't-1', 'Digging', 0, 1, 2, 15, 40.0), "
                "(6, " +
                task +
                ", 't-2', 'Painting', 1, 2, NULL, NULL, NULL), "
                "(7, " +
                task +
                ", 't-3', 'Sorting', 0, 3, NULL, NULL, NULL), "
                "(8, " +
                task + ", 't-4', 'Loose', 0, NULL, NULL, NULL, NULL)",
            "INSERT INTO ZTIMEENTRYVO (Z_PK, Z_ENT, ZRELATEDTASK) VALUES (1, 4, 5), (2, 4, 6), (3, 4, 8), "
            "(4, 4, NULL)",
            // 2024-02-29 09:00 to 10:00 UTC, and 2024-03-31 00:30 to 02:00 UTC.
            "INSERT INTO ZTIMESESSIONVO (Z_PK, Z_ENT, ZUNIQUEIDENTIFIER, ZNOTE, ZTIMESTART, ZTIMEEND, "
            "ZRELATEDTIMEENTRY) VALUES "
            "(1, 5, 's-1', 'first', 730890000.0, 730893600.0, 1), "
            "(2, 5, 's-2', 'running', 730890000.0, NULL, 1), "
            "(3, 5, 's-3', NULL, 733537800.0, 733543200.0, 2), "
            "(4, 5, 's-4', 'loose', 730890000.0, 730893600.0, 3), "
            "(5, 5, 's-5', 'no task', 730890000.0, 730893600.0, 4), "
            "(6, 5, 's-6', 'no entry', 730890000.0, 730893600.0, NULL), "
            "(7, 5, 's-7', 'no start', NULL, 730893600.0, 1)",
        };
        for (const QString& row : rows)
            ASSERT_TRUE(file.exec(row.toUtf8())) << row.toStdString();
    }

    void TearDown() override {
        if (previousTemporaryFolder.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemporaryFolder);
        ImportFixture::TearDown();
    }

    std::shared_ptr<Velt1DataModelImporter> importer(const QString& file) {
        return std::make_shared<Velt1DataModelImporter>(file, model(), world->syncController());
    }
    void runToEnd(const std::shared_ptr<Velt1DataModelImporter>& running, bool replace) {
        const std::optional<ImportError> error = running->prepareImportData();
        ASSERT_FALSE(error) << error->detailedError.toStdString();
        running->startImport(replace);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return running->isFinished(); }, 20000));
        EXPECT_EQ(running->importError(), std::nullopt);
    }
    // Working copies left in the temporary folder.
    QStringList workingCopies() const {
        QStringList found;
        QDirIterator files(home.filePath(QStringLiteral("tmp")), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            found.append(files.next());
        return found;
    }
    ManagedObject* object(const QString& entity, const char* id) {
        return fetch(view(), entity, QString::fromLatin1(id));
    }

    QString path;
    QByteArray previousTemporaryFolder;
};

TEST_F(Velt1DataModelImporterTest, bringsOverProjectsTasksAndSessionsOnceAndLeavesTheFileAlone) {
    const QByteArray before = digest(path);
    auto first = importer(path);
    runToEnd(first, false);
    EXPECT_EQ(first->report().imported, 3);
    EXPECT_EQ(first->report().withoutStart.names, QStringList{"Digging 2024-02-29 11:00"})
        << "the session that never started is left out, named by its task and end";
    EXPECT_EQ(announcedReport(),
              localized(QStringLiteral("ImportFromVelt1")) + u'\n' +
                  localized(QStringLiteral("ImportSuccess")).arg(3) + u'\n' +
                  localized(QStringLiteral("ImportLeftOut")) + u'\n' +
                  localized(QStringLiteral("Velt1ImportLeftOutWithoutStartOne"))
                      .arg(QStringLiteral("1"), QStringLiteral("Digging 2024-02-29 11:00")));
    EXPECT_EQ(projectNames(), (QStringList{"Attic", "Garden", "Kitchen"}));

    const struct {
        const char* id;
        std::optional<qint64> color;
        bool opened;
        bool completed;
    } projects[] = {
        {"p-1", 0x00CA8F, true, false},
        {"p-2", 0x123456, false, true},
        // A colour number beyond the palette keeps the colour the project was made with.
        {"p-3", std::nullopt, false, false},
    };
    for (const auto& c : projects) {
        auto* project = static_cast<Project*>(object(Project::entityName(), c.id));
        ASSERT_TRUE(project) << c.id;
        const quint32 color = quint32(project->intValue(QStringLiteral("color")));
        if (c.color) {
            EXPECT_EQ(color, *c.color) << c.id;
        } else {
            EXPECT_NE(std::find(std::begin(kPaletteColors), std::end(kPaletteColors), color),
                      std::end(kPaletteColors))
                << c.id;
        }
        EXPECT_EQ(project->boolValue(QStringLiteral("opened")), c.opened) << c.id;
        EXPECT_EQ(project->isCompleted(), c.completed) << c.id;
        EXPECT_TRUE(project->dateValue(QStringLiteral("createdDate"))) << c.id;
    }

    const struct {
        const char* id;
        const char* project;
        qint64 roundingMethod;
        qint64 roundingMinutes;
        double hourlyRate;
        bool completed;
    } tasks[] = {
        {"t-1", "p-1", 2, 15, 40.0, false},
        {"t-2", "p-2", 1, 1, 0.0, true},
        {"t-3", "p-3", 1, 1, 0.0, false},
    };
    for (const auto& c : tasks) {
        auto* task = dynamic_cast<TimedTask*>(object(ATask::entityName(), c.id));
        ASSERT_TRUE(task) << c.id;
        EXPECT_EQ(task->relatedProject(), object(Project::entityName(), c.project)) << c.id;
        EXPECT_EQ(task->intValue(QStringLiteral("roundingMethod")), c.roundingMethod) << c.id;
        EXPECT_EQ(task->intValue(QStringLiteral("roundingMinutes")), c.roundingMinutes) << c.id;
        EXPECT_EQ(task->doubleValue(QStringLiteral("hourlyRate")), c.hourlyRate) << c.id;
        EXPECT_EQ(task->isCompleted(), c.completed) << c.id;
    }
    EXPECT_FALSE(object(ATask::entityName(), "t-4")) << "a task without project stays behind";

    const auto stored = records();
    EXPECT_EQ(stored.keys(), (QStringList{"s-1", "s-2", "s-3"}));
    auto* running = static_cast<ATaskRecord*>(object(ATaskRecord::entityName(), "s-2"));
    EXPECT_EQ(running->dateValue(QStringLiteral("timeStart")),
              QDateTime(QDate(2024, 2, 29), QTime(9, 0), QTimeZone::utc()));
    EXPECT_FALSE(running->dateValue(QStringLiteral("timeEnd"))) << "a session without an end stays without";
    auto* session = static_cast<ATaskRecord*>(object(ATaskRecord::entityName(), "s-3"));
    EXPECT_EQ(session->dateValue(QStringLiteral("timeStart")),
              QDateTime(QDate(2024, 3, 31), QTime(0, 30), QTimeZone::utc()));
    EXPECT_EQ(session->dateValue(QStringLiteral("timeEnd")),
              QDateTime(QDate(2024, 3, 31), QTime(2, 0), QTimeZone::utc()));
    EXPECT_EQ(session->stringValue(QStringLiteral("note")), QString());
    EXPECT_EQ(session->relatedTask(), object(ATask::entityName(), "t-2"));

    // Changes made in between stay; nothing is added twice.
    object(Project::entityName(), "p-1")->setValue(QStringLiteral("name"), QStringLiteral("Yard"));
    save();
    runToEnd(importer(path), false);
    EXPECT_EQ(projectNames(), (QStringList{"Attic", "Kitchen", "Yard"}));
    EXPECT_EQ(records(), stored);
    EXPECT_EQ(count<ATask>(view()), 3);
    EXPECT_EQ(digest(path), before);
    EXPECT_EQ(workingCopies(), QStringList());
}

TEST_F(Velt1DataModelImporterTest, addsToProjectsPresentAndReplacingEmptiesTheStoreFirst) {
    Project* mine = model().createProject(SourceType::local);
    mine->setValue(QStringLiteral("name"), QStringLiteral("Mine"));
    mine->setValue(QStringLiteral("color"), qint64(0xABCDEF));
    mine->setValue(QStringLiteral("uniqueID"), QStringLiteral("p-1"));
    auto* loose = static_cast<TimedTask*>(model().createTask(mine, TaskType::timed));
    loose->setValue(QStringLiteral("uniqueID"), QStringLiteral("t-4"));
    makeTask(QStringLiteral("Other"), QStringLiteral("Work"));
    save();

    runToEnd(importer(path), false);
    EXPECT_EQ(mine->stringValue(QStringLiteral("name")), QStringLiteral("Mine"));
    EXPECT_EQ(mine->intValue(QStringLiteral("color")), 0xABCDEF);
    EXPECT_EQ(static_cast<ATask*>(object(ATask::entityName(), "t-1"))->relatedProject(), mine);
    // The session of the task without project finds the task already here.
    EXPECT_EQ(static_cast<ATaskRecord*>(object(ATaskRecord::entityName(), "s-4"))->relatedTask(), loose);
    EXPECT_TRUE(projectNames().contains(QStringLiteral("Other")));

    runToEnd(importer(path), true);
    EXPECT_EQ(projectNames(), (QStringList{"Attic", "Garden", "Kitchen"}));
    EXPECT_EQ(records().keys(), (QStringList{"s-1", "s-2", "s-3"}));
}

TEST_F(Velt1DataModelImporterTest, aFileThatCannotBeReadIsRefusedWithItsReasonAndChangesNothing) {
    makeTask(QStringLiteral("Kept"), QStringLiteral("Work"));
    save();
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString file = home.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(TestSupport::writeFile(file, bytes));
        return file;
    };
    const QByteArray store = TestSupport::readFile(path);
    const QString previous = home.filePath(QStringLiteral("Velt2.storedata"));
    { LegacyStoreFile other(previous, PreviousStore::model()); }
    const QString wrongType = home.filePath(QStringLiteral("wrong.storedata"));
    {
        LegacyStoreFile file(wrongType, Velt1DataModelImporter::storeModel());
        file.exec(
            "INSERT INTO ZTIMESESSIONVO (Z_PK, Z_ENT, ZUNIQUEIDENTIFIER, ZTIMESTART) VALUES (1, 5, 's', "
            "'yesterday')");
    }
    const QString logged = write("logged.storedata", store);
    write("logged.storedata-wal", QByteArray(4096, 'w'));

    const struct {
        const char* sentence;
        QString file;
        QString reason;
    } cases[] = {
        {"missing", home.filePath(QStringLiteral("none.storedata")), QString()},
        {"empty", write("empty.storedata", {}), QStringLiteral("not a SQLite file")},
        {"not SQLite", write("text.storedata", "Project;Task\nGarden;Digging\n"),
         QStringLiteral("not a SQLite file")},
        {"truncated", write("cut.storedata", store.first(store.size() / 2)), QStringLiteral("damaged")},
        {"of another model", previous, QStringLiteral("unknown model")},
        {"a value of the wrong kind", wrongType, QStringLiteral("ZTIMESTART")},
        {"with a write-ahead log", logged, QStringLiteral("write-ahead log")},
    };
    const auto stored = records();
    for (const auto& c : cases) {
        const QByteArray before = digest(c.file);
        auto refused = importer(c.file);
        const std::optional<ImportError> error = refused->prepareImportData();
        ASSERT_TRUE(error) << c.sentence;
        EXPECT_EQ(error->domain, QStringLiteral("DataModelErrorDomain")) << c.sentence;
        EXPECT_TRUE(error->detailedError.contains(c.reason))
            << c.sentence << ": " << error->detailedError.toStdString();
        EXPECT_EQ(digest(c.file), before) << c.sentence;
    }
    EXPECT_EQ(records(), stored);
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Kept")});
    EXPECT_EQ(workingCopies(), QStringList());
}

TEST_F(Velt1DataModelImporterTest, cancellingEndsAtOnceAndStoresNothing) {
    {
        // The fixture's file again, its tables already there: only the sessions are added.
        LegacyStoreFile file(path, Velt1DataModelImporter::storeModel());
        file.exec("BEGIN");
        for (int i = 0; i < 3000; ++i)
            file.exec(
                QStringLiteral("INSERT INTO ZTIMESESSIONVO (Z_ENT, ZUNIQUEIDENTIFIER, ZTIMESTART, ZTIMEEND, "
                               "ZRELATEDTIMEENTRY) VALUES (5, 'many-%1', 730890000.0, 730893600.0, 1)")
                    .arg(i)
                    .toUtf8());
        file.exec("COMMIT");
    }
    makeTask(QStringLiteral("Kept"), QStringLiteral("Work"));
    save();
    expectACancelEndsAtOnceAndStoresNothing(importer(path));
    EXPECT_EQ(projectNames(), QStringList{QStringLiteral("Kept")}) << "nor is the data replaced";
}
