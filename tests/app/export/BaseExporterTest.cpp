#include "ExportFixture.h"

#include "app/Classes/export/BaseExporter.h"

using Row = BaseExporter::ExportRow;
using Cluster = BaseExporter::ClusterOption;

class BaseExporterTest : public ExportFixture {
protected:
    QList<Row> rows(const QList<ATaskRecord*>& records, Cluster cluster) {
        return BaseExporter(environment()).exportRows(records, cluster);
    }
};

TEST_F(BaseExporterTest, ATasksRecordsOfOneDayMergeIntoOneRow) {
    setTeam();
    auto* first = noted(record(design, at(2024, 3, 18, 8), 1800), QStringLiteral("call"));
    auto* second =
        noted(record(design, at(2024, 3, 18, 10), 3600, QStringLiteral("m-2")), QStringLiteral("call"));
    auto* third = noted(record(design, at(2024, 3, 18, 9), 1200), QStringLiteral("mail"));
    third->setValue(QStringLiteral("billingState"), 2);
    auto* nextDay = record(design, at(2024, 3, 19, 9), 600);
    auto* onSubtask = record(sketch, at(2024, 3, 18, 11), 600);

    const QList<Row> merged = rows({first, second, third, nextDay, onSubtask}, Cluster::taskDay);
    ASSERT_EQ(merged.size(), 3) << "one row per task and day, the sub-task on its own";
    const Row& day = merged[0];
    EXPECT_EQ(day.id, third->uniqueID()) << "the last record given decides id, times and state";
    EXPECT_EQ(day.timeStart, at(2024, 3, 18, 9));
    EXPECT_EQ(day.timeEnd, at(2024, 3, 18, 9, 20));
    EXPECT_EQ(day.billingState, TaskRecordBillingState::paid);
    EXPECT_DOUBLE_EQ(day.duration, 6600);
    EXPECT_DOUBLE_EQ(day.sum, 183.33);
    EXPECT_TRUE(day.clustered);
    EXPECT_EQ(day.notes, (QStringList{QStringLiteral("call"), QStringLiteral("mail")}));
    EXPECT_EQ(day.userIDs, (QStringList{QStringLiteral("ID_LOCAL_USER"), QStringLiteral("m-2")}));
    EXPECT_EQ(day.usernames, (QStringList{QStringLiteral("Ada"), QStringLiteral("Bo")}));
    EXPECT_EQ(day.task, QStringLiteral("Design"));
    EXPECT_EQ(day.project, QStringLiteral("Web"));
    EXPECT_EQ(day.category, QStringLiteral("Office"));

    const Row& sub = merged[1];
    EXPECT_EQ(sub.task, QStringLiteral("Design"));
    EXPECT_EQ(sub.taskID, design->uniqueID());
    EXPECT_EQ(sub.subtask, QStringLiteral("Sketch"));
    EXPECT_EQ(sub.subtaskID, sketch->uniqueID());
    EXPECT_EQ(merged[2].timeStart, at(2024, 3, 19, 9));

    EXPECT_EQ(rows({first, second, third, nextDay, onSubtask}, Cluster::none).size(), 5);
    EXPECT_TRUE(rows({}, Cluster::taskDay).isEmpty());
}

TEST_F(BaseExporterTest, AmountsFollowTheKindOfRecordAndTheTasksRounding) {
    design->setValue(QStringLiteral("roundingMinutes"), 15);
    design->setValue(QStringLiteral("roundingMethod"), 2);
    web->setValue(QStringLiteral("trackingMode"), 1);
    const QList<Row> list = rows({record(design, at(2024, 3, 18, 8), 3660), trip(at(2024, 3, 18, 9), 12345),
                                  item(at(2024, 3, 18, 10)), record(design, std::nullopt, 60)},
                                 Cluster::none);
    ASSERT_EQ(list.size(), 3) << "a record without start gives no row";

    EXPECT_EQ(list[0].type, BaseExporter::RowType::timed);
    EXPECT_DOUBLE_EQ(list[0].duration, 4500);
    EXPECT_DOUBLE_EQ(list[0].exactDuration, 3660);
    EXPECT_DOUBLE_EQ(list[0].sum, 125.0);
    EXPECT_EQ(list[0].roundingMinutes, 15);
    EXPECT_EQ(list[0].roundingMethod, 2);
    EXPECT_TRUE(list[0].clustered) << "a project tracking per day";

    EXPECT_EQ(list[1].type, BaseExporter::RowType::mileage);
    EXPECT_DOUBLE_EQ(list[1].distance, 12345);
    EXPECT_DOUBLE_EQ(list[1].rate, 0.3);
    EXPECT_DOUBLE_EQ(list[1].sum, 3.70);
    EXPECT_EQ(list[1].roundingMinutes, 0);
    EXPECT_EQ(list[1].roundingMethod, 1);

    EXPECT_EQ(list[2].type, BaseExporter::RowType::fixed);
    EXPECT_DOUBLE_EQ(list[2].quantity, 4);
    EXPECT_DOUBLE_EQ(list[2].rate, 12.5);
    EXPECT_DOUBLE_EQ(list[2].sum, 50);
}

TEST_F(BaseExporterTest, MoneyIsRoundedOnceHalvesAwayFromZeroToTheCurrencysDigits) {
    struct Case {
        const char* currency;
        double rate;
        qint64 seconds;
        double sum;
    };
    // A quarter hour at 0.5 earns 0.125 exactly: the plain numbers' two digits round it up,
    // also below zero; a currency of three digits keeps its third.
    const Case cases[] = {{"", 0.5, 900, 0.13},      {"", -0.5, 900, -0.13},     {"JPY", 1.0, 9000, 3.0},
                          {"JPY", -1.0, 9000, -3.0}, {"KWD", 0.2034, 60, 0.003}, {"EUR", 0.2034, 60, 0.0}};
    for (const Case& each : cases) {
        formatter.configure(QLatin1String(each.currency), 0, std::nullopt);
        design->setValue(QStringLiteral("hourlyRate"), each.rate);
        const QList<Row> list = rows({record(design, at(2024, 3, 18, 8), each.seconds)}, Cluster::none);
        ASSERT_EQ(list.size(), 1);
        EXPECT_DOUBLE_EQ(list[0].sum, each.sum) << each.currency << " " << each.rate;
    }
}

TEST_F(BaseExporterTest, AnAbsenceOfAllUsersGivesOneRowPerMemberWithinTheRange) {
    setTeam();
    NonWorkingRecord* holiday = absence(at(2024, 3, 15), at(2024, 3, 27), QStringLiteral("ALL_USERS"));
    holiday->setValue(QStringLiteral("subtype"), 9);
    holiday->setValue(QStringLiteral("note"), QStringLiteral("Easter"));
    absence(at(2024, 3, 18), at(2024, 3, 19), QString())->setValue(QStringLiteral("uniqueID"), QString());
    const BaseExporter exporter(environment());
    const QDateTime from = at(2024, 3, 18);
    const QDateTime to = at(2024, 3, 22, 23, 59, 59);

    const QList<Row> all = exporter.nonWorkingRows({holiday}, from, to, std::nullopt);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id, holiday->uniqueID() + QStringLiteral("ID_LOCAL_USER"));
    EXPECT_EQ(all[1].id, holiday->uniqueID() + QStringLiteral("m-2"));
    EXPECT_EQ(all[1].usernames, QStringList{QStringLiteral("Bo")});
    for (const Row& row : all) {
        EXPECT_EQ(row.type, BaseExporter::RowType::nonworking);
        EXPECT_EQ(row.nonWorkingSubType, NonWorkingRecord::Subtype::vacation) << "an unknown kind";
        EXPECT_EQ(row.timeStart, from);
        EXPECT_EQ(row.timeEnd, to);
        EXPECT_EQ(row.notes, QStringList{QStringLiteral("Easter")});
        EXPECT_DOUBLE_EQ(row.days, 5) << "the five working days of the range only";
        EXPECT_GT(row.duration, 0);
    }

    const QList<Row> one = exporter.nonWorkingRows({holiday}, from, to, QStringLiteral("m-2"));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].userIDs, QStringList{QStringLiteral("m-2")});

    members.setMembers({});
    const QList<Row> alone = BaseExporter(environment()).nonWorkingRows({holiday}, from, to, std::nullopt);
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone[0].userIDs, QStringList{QStringLiteral("ID_LOCAL_USER")});
}
