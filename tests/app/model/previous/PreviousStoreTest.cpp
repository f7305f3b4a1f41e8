#include "app/Classes/model/previous/PreviousStore.h"

#include "support/legacystore/LegacyStoreFile.h"
#include "support/legacystore/PropertyListBuilder.h"

#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace {

// A keyed archive of an array of numbers.
QByteArray numbers(const QList<double>& values) {
    KeyedArchiveBuilder a;
    QList<int> entries;
    for (double value : values)
        entries.append(a.number(value));
    return a.bytes(a.object(a.className("NSArray"), {{"NS.objects", a.references(entries)}}));
}

} // namespace

// A store of the previous version: the category Clients with the project Web, holding the
// timed task Design (a sub-task Sketch, an entry, a geofence), the mileage task Trips (a
// trip with its coordinates) and the fixed-rate task Items with the item Logo; the synced
// preferences with a hot key, and the signed-in team user.
class PreviousStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.filePath("Velt2.storedata");
        LegacyStoreFile file(path, PreviousStore::model());
        auto insert = [&](const QString& sql, const QByteArray& blob = {}) {
            const QByteArray statement = sql.toUtf8();
            ASSERT_TRUE(blob.isEmpty() ? file.exec(statement) : file.execWithBlob(statement, blob))
                << statement.constData();
        };
        auto entity = [&](const char* name) { return QString::number(file.entity(QLatin1String(name))); };
        insert(
            "INSERT INTO ZPROJECTCATEGORY (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZSORTINDEX, ZOPENED) VALUES (1, " +
            entity("ProjectCategory") + ", 'Clients', 'c-1', 1000, 1)");
        insert("INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZCOLOR, ZDEFAULTHOURLYRATE, ZCREATEDDATE, "
               "ZCATEGORY) VALUES (1, " +
               entity("Project") + ", 'Web', 'p-1', 16092270, 80.0, 725760000.0, 1)");
        insert("INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZHOURLYRATE, ZROUNDINGMINUTES, ZBILLABLE, "
               "ZGEOFENCEACTIVE, ZGEOFENCERADIUSLATLONDELTALATLON, ZRELATEDPROJECT) VALUES (2, " +
                   entity("TimedTask") + ", 'Design', 't-1', 90.0, 15, 1, 0, ?, 1)",
               numbers({150, 52.52, 13.40, 0.01, 0.01}));
        insert("INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZRELATEDTASK) VALUES (3, " +
               entity("TimedSubTask") + ", 'Sketch', 't-2', 2)");
        insert("INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZKILOMETERRATE, ZRELATEDPROJECT) VALUES "
               "(4, " +
               entity("MileageTask") + ", 'Trips', 't-3', 0.3, 1)");
        insert("INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZRELATEDPROJECT) VALUES (5, " +
               entity("FixedRateTask") + ", 'Items', 't-4', 1)");
        insert("INSERT INTO ZADATA (Z_PK, Z_ENT, ZNAME, ZUNIQUEID, ZFIXEDRATE, ZQUANTITY, ZRELATEDTASK) "
               "VALUES (6, " +
               entity("FixedRateSubTask") + ", 'Logo', 't-5', 300.0, 1.0, 5)");
        insert(
            "INSERT INTO ZATASKRECORD (Z_PK, Z_ENT, ZUNIQUEID, ZTIMESTART, ZTIMEEND, ZUSERID, ZBILLINGSTATE, "
            "ZRELATEDTASK) VALUES (1, " +
            entity("TimedTaskRecord") + ", 'r-1', 732445200.0, 732448800.0, 'ID_LOCAL_USER', 1, 2)");
        insert("INSERT INTO ZATASKRECORD (Z_PK, Z_ENT, ZUNIQUEID, ZTRAVELEDDISTANCE, ZSTARTLATLONENDLATLON, "
               "ZRELATEDTASK) VALUES (2, " +
                   entity("MileageTaskRecord") + ", 'r-2', 42000.0, ?, 4)",
               numbers({52.52, 13.40, 52.39, 13.06}));
        insert("INSERT INTO ZPREFERENCES (Z_PK, Z_ENT, ZUNIQUEID, ZCURRENCYCODE, ZWORKINGDAYLENGTHSECONDS, "
               "ZHOTKEYS) "
               "VALUES (1, " +
                   entity("Preferences") + ", 'VELT_PREFERENCES_UNIQUE_IDENTIFIER', 'EUR', 28800.0, ?)",
               numbers({1, 786432}));
        insert("INSERT INTO ZTEAMCURRENTUSER (Z_PK, Z_ENT, ZTEAMNAME, ZCLIENTREVISION) VALUES (1, " +
               entity("TeamCurrentUser") + ", 'Studio', '1207')");
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(PreviousStoreTest, ReadsTheStoreIntoThePreviousModelsClasses) {
    QString error;
    const auto store = PreviousStore::read(path, &error);
    ASSERT_TRUE(store) << error.toStdString();

    const QList<PreviousProjectCategory*> categories = store->objects<PreviousProjectCategory>();
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(categories.first()->value("name").toString(), QStringLiteral("Clients"));
    EXPECT_EQ(categories.first()->value("opened"), QVariant(true));
    ASSERT_EQ(categories.first()->relatedProjects().size(), 1);

    PreviousProject* web = categories.first()->relatedProjects().first();
    EXPECT_EQ(web->entityName(), QStringLiteral("Project"));
    EXPECT_EQ(web->category(), categories.first());
    EXPECT_EQ(web->value("defaultHourlyRate").toDouble(), 80.0);
    EXPECT_EQ(web->value("createdDate").toDateTime(),
              QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()));
    const QList<PreviousATask*> tasks = web->tasks();
    ASSERT_EQ(tasks.size(), 3);

    auto* design = dynamic_cast<PreviousTimedTask*>(tasks[0]);
    ASSERT_TRUE(design);
    EXPECT_EQ(design->relatedProject(), web);
    EXPECT_EQ(design->value("roundingMinutes").toLongLong(), 15);
    EXPECT_EQ(design->value("geofenceRadiusLatLonDeltaLatLon").toList(),
              (QVariantList{150.0, 52.52, 13.40, 0.01, 0.01}));
    ASSERT_EQ(design->subtasks().size(), 1);
    EXPECT_TRUE(dynamic_cast<PreviousTimedSubTask*>(design->subtasks().first()));
    EXPECT_EQ(design->subtasks().first()->relatedTask(), design);
    ASSERT_EQ(design->records().size(), 1);
    PreviousATaskRecord* entry = design->records().first();
    EXPECT_TRUE(dynamic_cast<PreviousTimedTaskRecord*>(entry));
    EXPECT_EQ(entry->value("timeStart").toDateTime(),
              QDateTime(QDate(2024, 3, 18), QTime(9, 0), QTimeZone::utc()));
    EXPECT_EQ(entry->value("billingState").toLongLong(), 1);
    EXPECT_EQ(entry->relatedTask(), design);

    auto* trips = dynamic_cast<PreviousMileageTask*>(tasks[1]);
    ASSERT_TRUE(trips);
    ASSERT_EQ(trips->records().size(), 1);
    EXPECT_TRUE(dynamic_cast<PreviousMileageTaskRecord*>(trips->records().first()));
    EXPECT_EQ(trips->records().first()->value("startLatLonEndLatLon").toList().size(), 4);
    EXPECT_TRUE(trips->subtasks().isEmpty()) << "a task's records are not its sub-tasks";

    auto* items = dynamic_cast<PreviousFixedRateTask*>(tasks[2]);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->subtasks().size(), 1);
    EXPECT_TRUE(dynamic_cast<PreviousFixedRateSubTask*>(items->subtasks().first()));
    EXPECT_EQ(items->subtasks().first()->value("fixedRate").toDouble(), 300.0);

    const QList<PreviousPreferences*> preferences = store->objects<PreviousPreferences>();
    ASSERT_EQ(preferences.size(), 1);
    EXPECT_EQ(preferences.first()->value("hotkeys").toList(), (QVariantList{1.0, 786432.0}));
    const QList<PreviousTeamCurrentUser*> users = store->objects<PreviousTeamCurrentUser>();
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users.first()->value("clientRevision").toString(), QStringLiteral("1207"));
}

TEST_F(PreviousStoreTest, AStoreOfAnotherModelIsRefusedWhole) {
    {
        LegacyStoreFile file(path, {});
        ASSERT_TRUE(file.exec("ALTER TABLE ZADATA DROP COLUMN ZTRACKINGMODE"));
    }
    QString error;
    EXPECT_FALSE(PreviousStore::read(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("ZTRACKINGMODE"))) << error.toStdString();
}
