#include "ModelFixture.h"

#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/RecurringPeriod.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/FormatCurrency.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

using ADataTest = ModelFixture;

TEST_F(ADataTest, NewObjectsOfEveryKindCarryTheirDefaults) {
    const QVariantMap base{{"name", QString()},
                           {"sortIndex", 0},
                           {"opened", true},
                           {"hideCompleted", true},
                           {"plannedBudget", 0.0},
                           {"plannedDuration", 0.0},
                           {"source", 0},
                           {"revision", 0},
                           {"recurringPeriod", 0},
                           {"modifierFlags", 0},
                           {"createdDate", Clock::now()}};
    struct Case {
        QString entity;
        QVariantMap own;
    };
    const QList<Case> cases{
        {"ProjectCategory", {{"color", 0xF58C6E}}},
        {"Project",
         {{"color", 0xF58C6E},
          {"defaultHourlyRate", 0.0},
          {"trackingMode", 0},
          {"roundingMethod", 1},
          {"roundingMinutes", 1}}},
        {"TimedTask",
         {{"billable", true},
          {"cachedTotal", 0.0},
          {"hourlyRate", 0.0},
          {"roundingMethod", 1},
          {"roundingMinutes", 1}}},
        {"TimedSubTask", {{"billable", true}, {"hourlyRate", 0.0}, {"roundingMinutes", 1}}},
        {"FixedRateSubTask", {{"fixedRate", 0.0}, {"quantity", 0.0}, {"dueDate", Clock::now()}}},
        {"MileageTask", {{"kilometerRate", 0.0}, {"billable", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity.toStdString());
        auto* object = static_cast<AData*>(view->insertObject(c.entity));
        ASSERT_TRUE(object);
        EXPECT_FALSE(object->uniqueID().isEmpty());
        QVariantMap expected = base;
        expected.insert(c.own);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant stored = object->value(it.key());
            ASSERT_TRUE(stored.isValid()) << it.key().toStdString();
            EXPECT_EQ(stored.toString(), it.value().toString()) << it.key().toStdString();
        }
        EXPECT_FALSE(object->value(QStringLiteral("completedDate")).isValid());
    }
    auto* first = insert<TimedTask>();
    auto* second = insert<TimedTask>();
    EXPECT_NE(first->uniqueID(), second->uniqueID());
}

TEST_F(ADataTest, NewRecordsOfEveryKindCarryTheirDefaults) {
    for (const QString entity :
         {"TimedTaskRecord", "FixedRateTaskRecord", "MileageTaskRecord", "NonWorkingRecord"}) {
        SCOPED_TRACE(entity.toStdString());
        auto* record = static_cast<ATaskRecord*>(view->insertObject(entity));
        ASSERT_TRUE(record);
        EXPECT_FALSE(record->uniqueID().isEmpty());
        EXPECT_EQ(record->userID(), QStringLiteral("ID_LOCAL_USER"));
        EXPECT_EQ(record->timeStart(), Clock::now());
        EXPECT_EQ(record->intValue(QStringLiteral("billingState"), -1), 0);
        EXPECT_EQ(record->value(QStringLiteral("note")), QVariant(QString()));
        EXPECT_EQ(record->value(QStringLiteral("locked")), QVariant(false));
        EXPECT_EQ(record->timeEnd().has_value(), entity == QLatin1String("FixedRateTaskRecord"));
    }
    auto* trip = insert<MileageTaskRecord>();
    EXPECT_EQ(trip->value(QStringLiteral("traveledDistance")), QVariant(0.0));
    auto* absence = insert<NonWorkingRecord>();
    EXPECT_EQ(absence->value(QStringLiteral("subtype")), QVariant(qint64(0)));
}

TEST_F(ADataTest, RepairFillsOnlyMissingValues) {
    auto* project = insert<Project>(QStringLiteral("Web"));
    project->setValue(QStringLiteral("color"), QVariant());
    project->setValue(QStringLiteral("sortIndex"), QVariant());
    project->setValue(QStringLiteral("roundingMinutes"), 15);
    project->checkValuesAndRepair();
    EXPECT_EQ(project->intValue(QStringLiteral("color")), 0xF58C6E);
    EXPECT_EQ(project->value(QStringLiteral("sortIndex")), QVariant(qint64(0)));
    EXPECT_EQ(project->intValue(QStringLiteral("roundingMinutes")), 15);
    EXPECT_EQ(project->name(), QStringLiteral("Web"));
}

TEST_F(ADataTest, RevisionNeverDecreasesExceptToANegativeValue) {
    struct Case {
        qint64 written;
        qint64 kept;
    };
    for (const Case c : {Case{5, 7}, Case{-1, -1}, Case{9, 9}, Case{7, 7}}) {
        SCOPED_TRACE(c.written);
        auto* task = insert<TimedTask>();
        task->setValue(QStringLiteral("revision"), 7);
        task->setValue(QStringLiteral("revision"), c.written);
        EXPECT_EQ(task->revision(), c.kept);
    }
    // Silenced observers (as while sync applies a dictionary) let any value through.
    auto* project = insert<Project>();
    project->setValue(QStringLiteral("revision"), 7);
    project->writeSilently([&] { project->setValue(QStringLiteral("revision"), 3); });
    EXPECT_EQ(project->revision(), 3);
}

TEST_F(ADataTest, WritesWhileTheObjectHasNoUnsavedChangesAreNoRealChange) {
    auto* task = insert<TimedTask>();
    ASSERT_TRUE(view->save());
    EXPECT_FALSE(task->canTrackChanges());
    EXPECT_FALSE(task->hasValueChanged(QVariant(1), QVariant(2)));
    task->setValue(QStringLiteral("name"), QStringLiteral("changed"));
    EXPECT_TRUE(task->canTrackChanges());
    EXPECT_TRUE(task->hasValueChanged(QVariant(), QVariant(2)));
    EXPECT_FALSE(task->hasValueChanged(QVariant(), QVariant()));
    EXPECT_FALSE(task->hasValueChanged(QVariant(3), QVariant(3)));
    EXPECT_FALSE(task->hasValueChanged(QVariant(ModelFixture::at(2024, 1, 1)),
                                       QVariant(ModelFixture::at(2024, 1, 1).toUTC())));
}

TEST(RecurringPeriodTest, StoredValuesDecodeByTheirRange) {
    using Kind = RecurringPeriod::Kind;
    struct Case {
        qint64 stored;
        std::optional<RecurringPeriod> period;
        bool recurring;
    };
    const QList<Case> cases{
        {0, RecurringPeriod{Kind::none, 0}, false},
        {99, RecurringPeriod{Kind::none, 0}, false},
        {100, RecurringPeriod{Kind::daily, 0}, true},
        {207, RecurringPeriod{Kind::weekly, 7}, true},
        {250, RecurringPeriod{Kind::weekly, 7}, true},
        {200, RecurringPeriod{Kind::weekly, 1}, true},
        {329, RecurringPeriod{Kind::monthly, 28}, true},
        {300, RecurringPeriod{Kind::monthly, 1}, true},
        {403, RecurringPeriod{Kind::yearly, 3}, true},
        {1000, std::nullopt, false},
        {-5, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(decodeRecurringPeriod(c.stored), c.period);
        EXPECT_EQ(isRecurringValue(c.stored), c.recurring);
    }
    EXPECT_EQ(encodeRecurringPeriod({Kind::weekly, 3}), 203);
    EXPECT_EQ(encodeRecurringPeriod({Kind::yearly, 12}), 412);
}

TEST_F(ADataTest, RecurrenceIntervalsHoldTheDate) {
    using Kind = RecurringPeriod::Kind;
    struct Case {
        const char* name;
        QDateTime date;
        RecurringPeriod period;
        qint64 offset;
        QDateTime start;
        QDateTime end;
        const char* zone = "Europe/Berlin";
    };
    // On Sunday 4 November 2018 Sao Paulo skipped midnight: that day started at 01:00.
    const auto saoPaulo = [](int day, int hour, int minute = 0, int second = 0) {
        return QDateTime(QDate(2018, 11, day), QTime(hour, minute, second), QTimeZone("America/Sao_Paulo"));
    };
    const QList<Case> cases{
        {"daily, the day before",
         at(2024, 3, 20, 9),
         {Kind::daily, 0},
         -1,
         at(2024, 3, 19),
         at(2024, 3, 19, 23, 59, 59)},
        // Wednesday; weeks start on Sunday, so Monday is weekday 2.
        {"weekly from Monday",
         at(2024, 3, 20, 9),
         {Kind::weekly, 2},
         0,
         at(2024, 3, 18),
         at(2024, 3, 24, 23, 59, 59)},
        {"weekly from Friday, not reached yet",
         at(2024, 3, 20, 9),
         {Kind::weekly, 6},
         0,
         at(2024, 3, 15),
         at(2024, 3, 21, 23, 59, 59)},
        {"monthly on the 15th",
         at(2024, 3, 20),
         {Kind::monthly, 15},
         0,
         at(2024, 3, 15),
         at(2024, 4, 14, 23, 59, 59)},
        {"monthly on the 15th, before it",
         at(2024, 3, 10),
         {Kind::monthly, 15},
         0,
         at(2024, 2, 15),
         at(2024, 3, 14, 23, 59, 59)},
        {"monthly, the period before",
         at(2024, 3, 20),
         {Kind::monthly, 15},
         -1,
         at(2024, 2, 15),
         at(2024, 3, 14, 23, 59, 59)},
        {"yearly from April, before it",
         at(2024, 3, 20),
         {Kind::yearly, 4},
         0,
         at(2023, 4, 1),
         at(2024, 3, 31, 23, 59, 59)},
        {"yearly from March, in a leap February",
         at(2024, 2, 10),
         {Kind::yearly, 3},
         0,
         at(2023, 3, 1),
         at(2024, 2, 29, 23, 59, 59)},
        {"yearly from January",
         at(2024, 3, 20),
         {Kind::yearly, 1},
         0,
         at(2024, 1, 1),
         at(2024, 12, 31, 23, 59, 59)},
        // Moving by whole periods keeps each period's own last day.
        {"monthly on the 1st, the period before a 30-day month",
         at(2024, 4, 20),
         {Kind::monthly, 1},
         -1,
         at(2024, 3, 1),
         at(2024, 3, 31, 23, 59, 59)},
        {"monthly on the 1st, the period after February",
         at(2024, 2, 10),
         {Kind::monthly, 1},
         1,
         at(2024, 3, 1),
         at(2024, 3, 31, 23, 59, 59)},
        {"yearly from March, into a leap February",
         at(2022, 3, 20),
         {Kind::yearly, 3},
         1,
         at(2023, 3, 1),
         at(2024, 2, 29, 23, 59, 59)},
        {"weekly from Monday, two weeks on",
         at(2024, 3, 20, 9),
         {Kind::weekly, 2},
         2,
         at(2024, 4, 1),
         at(2024, 4, 7, 23, 59, 59)},
        {"daily, the day without midnight",
         saoPaulo(4, 12),
         {Kind::daily, 0},
         0,
         saoPaulo(4, 1),
         saoPaulo(4, 23, 59, 59),
         "America/Sao_Paulo"},
        {"daily, the day before it",
         saoPaulo(3, 12),
         {Kind::daily, 0},
         0,
         saoPaulo(3, 0),
         saoPaulo(3, 23, 59, 59),
         "America/Sao_Paulo"},
        {"weekly from Monday, counted from the Sunday without midnight",
         saoPaulo(7, 12),
         {Kind::weekly, 2},
         0,
         saoPaulo(5, 0),
         saoPaulo(11, 23, 59, 59),
         "America/Sao_Paulo"},
        // Tehran's clocks went back at midnight: 23:00 to 23:59:59 came twice, in +04:30 and +03:30.
        {"daily, from the second pass of the repeated last hour",
         QDateTime::fromString(QStringLiteral("2013-09-21T23:30:00+03:30"), Qt::ISODate),
         {Kind::daily, 0},
         0,
         QDateTime::fromString(QStringLiteral("2013-09-21T00:00:00+04:30"), Qt::ISODate),
         QDateTime::fromString(QStringLiteral("2013-09-21T23:59:59+03:30"), Qt::ISODate),
         "Asia/Tehran"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TimeZoneGuard zone(c.zone);
        const std::optional<DateRange> range = recurrenceInterval(c.date, c.offset, c.period);
        ASSERT_TRUE(range);
        EXPECT_EQ(range->from, c.start);
        EXPECT_EQ(range->to, c.end);
    }
    EXPECT_FALSE(recurrenceInterval(at(2024, 3, 20), 0, {Kind::none, 0}));
}

TEST_F(ADataTest, AWeekFromADayBeforeTheCalendarsFirstWeekdayStillHoldsTheDate) {
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    const struct {
        const char* name;
        QLocale locale;
        QDateTime date;
        int weekday; // 1 Sunday … 7 Saturday
        QDateTime start;
    } cases[] = {
        {"weeks from Monday, the budget from Sunday, on a Sunday", QLocale(QLocale::German, QLocale::Germany),
         at(2024, 3, 24, 12), 1, at(2024, 3, 24)},
        {"weeks from Monday, the budget from Sunday, on a Wednesday",
         QLocale(QLocale::German, QLocale::Germany), at(2024, 3, 20, 12), 1, at(2024, 3, 17)},
        {"weeks from Saturday, the budget from Monday, on a Wednesday",
         QLocale(QLocale::Arabic, QLocale::Egypt), at(2024, 3, 20, 12), 2, at(2024, 3, 18)},
        {"weeks from Saturday, the budget from Sunday, on a Friday", QLocale(QLocale::Arabic, QLocale::Egypt),
         at(2024, 3, 22, 12), 1, at(2024, 3, 17)},
    };
    const QLocale before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(c.locale);
        const std::optional<DateRange> range =
            recurrenceInterval(c.date, 0, {RecurringPeriod::Kind::weekly, c.weekday});
        ASSERT_TRUE(range);
        EXPECT_EQ(range->from, c.start);
        EXPECT_EQ(range->to, c.start.addDays(7).addSecs(-1));
    }
    QLocale::setDefault(before);
}

TEST_F(ADataTest, RecurrenceFilterGivesTheCurrentPeriodOrAllTime) {
    auto* project = insert<Project>();
    DataFilter filter;
    filter.searchTerm = QStringLiteral("x");
    filter.dateRange = DateRange{at(2020, 1, 1), at(2020, 2, 1)};
    EXPECT_FALSE(project->recurrenceFilter(filter).dateRange);
    EXPECT_EQ(project->recurrenceFilter(filter).searchTerm, QStringLiteral("x"));
    project->setValue(QStringLiteral("recurringPeriod"), 100);
    EXPECT_EQ(project->recurrenceFilter(filter).dateRange,
              (DateRange{at(2024, 3, 20), at(2024, 3, 20, 23, 59, 59)}));
}

TEST_F(ADataTest, GlobalSortIndexOrdersTheOutline) {
    auto* category = insert<ProjectCategory>();
    auto* project = insert<Project>();
    auto* task = insert<TimedTask>();
    auto* subtask = insert<TimedSubTask>();
    category->setValue(QStringLiteral("sortIndex"), 2);
    project->setValue(QStringLiteral("sortIndex"), 3);
    task->setValue(QStringLiteral("sortIndex"), 4);
    subtask->setValue(QStringLiteral("sortIndex"), 1);
    project->setToOne(QStringLiteral("relatedCategory"), category);
    task->setToOne(QStringLiteral("relatedProject"), project);
    subtask->setToOne(QStringLiteral("relatedTask"), task);
    EXPECT_EQ(category->globalSortIndex(), 20'000'000);
    EXPECT_EQ(project->globalSortIndex(), 20'003'000);
    EXPECT_EQ(task->globalSortIndex(), 20'003'004);
    EXPECT_EQ(subtask->globalSortIndex(), 20'003'001);
}

TEST_F(ADataTest, CopyingValuesKeepsTheTargetsOwnKeysAndRelationshipsAndStaysSilent) {
    auto* project = insert<Project>(QStringLiteral("P"));
    auto* source = insert<TimedTask>(QStringLiteral("Design"));
    source->setToOne(QStringLiteral("relatedProject"), project);
    source->setValue(QStringLiteral("note"), QStringLiteral("n"));
    source->setValue(QStringLiteral("hourlyRate"), 90.0);
    source->setValue(QStringLiteral("plannedDuration"), 7200.0);
    source->setValue(QStringLiteral("dueDate"), at(2024, 4, 1));
    auto* target = insert<TimedTask>();
    const QString targetID = target->uniqueID();
    source->copyValues(target, {QStringLiteral("uniqueID")});
    EXPECT_EQ(target->uniqueID(), targetID);
    EXPECT_EQ(target->name(), QStringLiteral("Design"));
    EXPECT_EQ(target->stringValue(QStringLiteral("note")), QStringLiteral("n"));
    EXPECT_EQ(target->dateValue(QStringLiteral("dueDate")), at(2024, 4, 1));
    EXPECT_EQ(target->doubleValue(QStringLiteral("hourlyRate")), 90.0);
    // No observer ran: a rate of its own would otherwise have set bit 1.
    EXPECT_EQ(target->modifierFlags(), source->modifierFlags());
    EXPECT_EQ(target->relatedProject(), nullptr);
    EXPECT_FALSE(target->ignoreObservers());

    // Across contexts the values are read and written in each object's own context.
    ASSERT_TRUE(view->save());
    auto other = std::make_unique<ObjectContext>(store, ObjectContext::ConcurrencyType::privateQueue);
    TimedTask* copy = nullptr;
    other->performAndWait([&] { copy = createNewEntity<TimedTask>(*other); });
    source->copyValues(copy, {QStringLiteral("uniqueID")});
    QString copiedName;
    other->performAndWait([&] { copiedName = copy->name(); });
    EXPECT_EQ(copiedName, QStringLiteral("Design"));
    EXPECT_EQ(copy->contextSafeValue(QStringLiteral("hourlyRate")), QVariant(90.0));
    EXPECT_FALSE(copy->contextSafeValue(QStringLiteral("noSuchKey")).isValid());
}

TEST_F(ADataTest, MoneyIsFormattedWithTheSharedCurrencyFormatterOrAsAPlainNumber) {
    EXPECT_EQ(formatCurrency(12.5), QString()) << "no environment, no text";
    WorldFormatter formatter;
    ModelEnvironment::setFormatter(&formatter);
    formatter.configure(QStringLiteral("EUR"), 0, std::nullopt);
    EXPECT_EQ(formatCurrency(12.5), QStringLiteral("€12.50"));
    EXPECT_EQ(formatCurrency(-1234.567), QStringLiteral("-€1,234.57"));
    formatter.configure(QString(), 0, std::nullopt);
    EXPECT_EQ(formatCurrency(12.5), QStringLiteral("12.5"));
    formatter.configure(std::nullopt, 0, std::nullopt);
    EXPECT_EQ(formatCurrency(1234.567), QStringLiteral("1,234.57"));
    ModelEnvironment::setFormatter(nullptr);
}

TEST(NewUniqueIdentifierTest, IsARandomVersion4IdentifierInCapitals) {
    const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString identifier = newUniqueIdentifier();
        EXPECT_TRUE(form.match(identifier).hasMatch()) << qPrintable(identifier);
        seen.insert(identifier);
    }
    EXPECT_EQ(seen.size(), 1000);
}
