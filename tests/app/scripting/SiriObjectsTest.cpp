#include "IntentsFixture.h"

#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/scripting/intents/SiriObjects.h"
#include "app/Classes/scripting/intents/SiriValues.h"

#include <gtest/gtest.h>

TEST(SiriValuesTest, anIntegerIsACaseOnlyFromZeroToTheLastRawValue) {
    struct Case {
        const char* name;
        std::function<bool(qint64)> isCase;
        int last;
    };
    const Case cases[] = {
        {"time frame", [](qint64 raw) { return siriEnum<SiriTimeFrame>(raw).has_value(); }, 3},
        {"project detail", [](qint64 raw) { return siriEnum<SiriProjectDetail>(raw).has_value(); }, 11},
        {"task detail", [](qint64 raw) { return siriEnum<SiriTaskDetail>(raw).has_value(); }, 14},
        {"rounding method", [](qint64 raw) { return siriEnum<SiriRoundingMethod>(raw).has_value(); }, 3},
        {"task type", [](qint64 raw) { return siriEnum<SiriTaskType>(raw).has_value(); }, 3},
        {"time entry detail", [](qint64 raw) { return siriEnum<SiriTimeEntryDetail>(raw).has_value(); }, 4},
        {"category detail", [](qint64 raw) { return siriEnum<SiriCategoryDetail>(raw).has_value(); }, 2},
        {"entry billing", [](qint64 raw) { return siriEnum<SiriTimeEntryBillingState>(raw).has_value(); }, 6},
        {"task billing", [](qint64 raw) { return siriEnum<SiriTaskBillingState>(raw).has_value(); }, 3},
        {"completed state", [](qint64 raw) { return siriEnum<SiriTaskCompletedState>(raw).has_value(); }, 3},
        {"archived state", [](qint64 raw) { return siriEnum<SiriProjectArchivedState>(raw).has_value(); }, 3},
        {"widget colours", [](qint64 raw) { return siriEnum<WidgetColorScheme>(raw).has_value(); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.isCase(0));
        EXPECT_TRUE(c.isCase(c.last));
        EXPECT_FALSE(c.isCase(c.last + 1));
        EXPECT_FALSE(c.isCase(-1));
    }
}

TEST(SiriValuesTest, theRoundingMethodsRawValueIsThreeLessTheStoredOne) {
    EXPECT_EQ(siriRoundingMethod(0), SiriRoundingMethod::down);
    EXPECT_EQ(siriRoundingMethod(1), SiriRoundingMethod::nearest);
    EXPECT_EQ(siriRoundingMethod(2), SiriRoundingMethod::up);
    EXPECT_EQ(siriRoundingMethod(3), std::nullopt);
    EXPECT_EQ(siriRoundingMethod(std::nullopt), std::nullopt);
    EXPECT_EQ(storedRoundingMethod(SiriRoundingMethod::up), 2);
    EXPECT_EQ(storedRoundingMethod(SiriRoundingMethod::down), 0);
    EXPECT_EQ(storedRoundingMethod(SiriRoundingMethod::unknown), std::nullopt);
}

using SiriObjectsTest = IntentsFixture;

TEST_F(SiriObjectsTest, objectsCarryTheirIdentifiersTitlesAndAmounts) {
    TimedSubTask* write = world->model().createTimedSubTask(design, QStringLiteral("Write"));
    write->setCompleted(true);
    design->setValue(QStringLiteral("roundingMethod"), 0);
    design->setValue(QStringLiteral("hourlyRate"), 80.0);
    clients->setCompleted(true);
    ATaskRecord* finished = addRecord(design, at(20, 9), at(20, 10, 30));
    ATaskRecord* running = addRecord(design, at(20, 11), std::nullopt);

    const SiriObjects objects(QString(), {});
    const QVariantMap category = objects.category(*clients);
    EXPECT_EQ(category.value("displayString").toString(), QStringLiteral("\u2713 Clients"));
    EXPECT_EQ(category.value("identifier"), clients->uniqueID());
    EXPECT_EQ(category.value("archived"), true);

    const QVariantMap sub = objects.task(*write);
    EXPECT_EQ(sub.value("displayString").toString(), QStringLiteral("\u2713 Design: Write"));
    EXPECT_EQ(sub.value("name").toString(), QStringLiteral("Write"));
    EXPECT_EQ(sub.value("taskID"), design->uniqueID());
    EXPECT_EQ(sub.value("projectID"), website->uniqueID());
    EXPECT_EQ(sub.value("categoryID"), clients->uniqueID());

    const QVariantMap timed = objects.task(*design);
    EXPECT_EQ(timed.value("roundingMethod"), int(SiriRoundingMethod::down));
    // An empty currency code counts as none.
    EXPECT_EQ(timed.value("hourlyRate").toMap(),
              (QVariantMap{{"amount", 80.0}, {"currencyCode", QStringLiteral("EUR")}}));
    EXPECT_EQ(timed.value("price").toMap().value("amount"), 0.0);
    EXPECT_FALSE(timed.contains("quantity"));
    EXPECT_EQ(SiriObjects(QStringLiteral("CHF"), {}).currencyAmount(2.5).value("currencyCode"),
              QStringLiteral("CHF"));

    world->updateFormatters();
    const QVariantMap done = objects.timeEntry(*finished);
    const QVariantMap live = objects.timeEntry(*running);
    EXPECT_TRUE(done.value("displayString").toString().contains(QStringLiteral("10:30")))
        << done.value("displayString").toString().toStdString();
    EXPECT_TRUE(done.contains("endTime"));
    EXPECT_EQ(done.value("startTime").toString(), QStringLiteral("2024-03-20T09:00:00+01:00"));
    EXPECT_EQ(done.value("exactTime").toDouble(), 5400.0);
    EXPECT_TRUE(live.value("displayString").toString().startsWith(QStringLiteral("Since ")));
    EXPECT_FALSE(live.contains("endTime"));
    EXPECT_EQ(live.value("exactTime").toDouble(), 3600.0);
    EXPECT_EQ(live.value("type"), int(SiriTaskType::timed));
}

TEST_F(SiriObjectsTest, aRecordCarriesTheMemberWhoseIdentifierIsItsUser) {
    const TeamMember me(QStringLiteral("m-1"), QStringLiteral("t-1"), QStringLiteral("Kim"),
                        QStringLiteral("kim@example.com"), TeamMember::ActiveState::active,
                        TeamMember::Role::user, std::nullopt, {}, {}, true, {});
    ATaskRecord* mine = addRecord(design, at(20, 9), at(20, 10));
    ATaskRecord* theirs = addRecord(design, at(20, 9), at(20, 10));
    theirs->setValue(QStringLiteral("userID"), QStringLiteral("m-7"));
    const SiriObjects objects(QStringLiteral("EUR"), {me});
    const QVariantMap member = objects.timeEntry(*mine).value("teamMember").toMap();
    EXPECT_EQ(member.value("identifier"), ATaskRecord::localUserID());
    EXPECT_EQ(member.value("id"), QStringLiteral("m-1"));
    EXPECT_FALSE(objects.timeEntry(*theirs).contains("teamMember"));
}
