#include "ModelFixture.h"

#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/SyncDictionary.h"

#include "Plinth/ErrorLogCapture.h"

#include <QtCore/QSet>

#include <cmath>

namespace {

const QDateTime kCreated(QDate(2024, 1, 31), QTime(23, 0), Qt::UTC);
const QDateTime kStart(QDate(2024, 2, 29), QTime(8, 15, 30), Qt::UTC);
const QDateTime kDue(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC);
const QDateTime kCompleted(QDate(2024, 10, 27), QTime(0, 45), Qt::UTC);

// One key of a kind's dictionary: the attribute's value and what travels for it.
struct Key {
    const char* key;
    const char* attribute;
    QVariant stored;
    QJsonValue wire;
};

QList<Key> dated(const QList<Key>& keys) {
    return QList<Key>{{"created_date", "createdDate", kCreated, "2024-01-31 23:00:00"},
                      {"completed_date", "completedDate", kCompleted, "2024-10-27 00:45:00"}} +
           keys;
}

QList<Key> taskKeys(const QList<Key>& ownKeys, bool team = false) {
    QList<Key> keys = dated({
        {"revision", "revision", qint64(12), 12},
        {"billable", "billable", false, false},
        {"due_date", "dueDate", kDue, "2024-03-31 01:30:00"},
        {"name", "name", QStringLiteral("Design"), "Design"},
        {"note", "note", QStringLiteral("Logo, two drafts"), "Logo, two drafts"},
        {"planned_budget", "plannedBudget", 1200.5, 1200.5},
        {"planned_duration", "plannedDuration", 36000.0, 36000.0},
        {"modifier_flags", "modifierFlags", qint64(5), 5},
        {"recurring_period", "recurringPeriod", qint64(3), 3},
    });
    if (!team) {
        keys += {{"opened", "opened", false, false},
                 {"sort_index", "sortIndex", qint64(4), 4},
                 {"hide_completed", "hideCompleted", false, false}};
    }
    return keys + ownKeys;
}

const QList<Key> kTimedKeys{{"start_date", "startDate", kStart, "2024-02-29 08:15:30"},
                            {"hourly_rate", "hourlyRate", 95.0, 95.0},
                            {"rounding_method", "roundingMethod", qint64(2), 2},
                            {"rounding_minutes", "roundingMinutes", qint64(15), 15}};
const QList<Key> kFixedRateKeys{{"fixed_rate", "fixedRate", 250.0, 250.0},
                                {"quantity", "quantity", 3.5, 3.5}};

QList<Key> recordKeys(const QList<Key>& ownKeys) {
    return QList<Key>{{"revision", "revision", qint64(3), 3},
                      {"billing_state", "billingState", qint64(1), 1},
                      {"note", "note", QStringLiteral("Call with the client"), "Call with the client"},
                      {"time_end", "timeEnd", kCompleted, "2024-10-27 00:45:00"},
                      {"time_start", "timeStart", kCreated, "2024-01-31 23:00:00"},
                      {"user_id", "userID", QStringLiteral("ID_LOCAL_USER"), "ID_LOCAL_USER"},
                      {"locked", "locked", true, true}} +
           ownKeys;
}

// Every key of a kind, with what `toDict` writes beside them.
struct Kind {
    const char* sentence;
    const char* entity;
    qint64 source;
    QList<Key> keys;
    // Categories and projects write "related_id" as null without a parent; the rest leave
    // it out.
    bool nullRelatedID = false;
};

QList<Kind> kinds() {
    const QList<Key> projectBase = dated({
        {"revision", "revision", qint64(4), 4},
        {"default_hourly_rate", "defaultHourlyRate", 85.5, 85.5},
        {"name", "name", QStringLiteral("Web"), "Web"},
        {"note", "note", QStringLiteral("Fixed price"), "Fixed price"},
        {"planned_budget", "plannedBudget", 5000.0, 5000.0},
        {"planned_duration", "plannedDuration", 72000.0, 72000.0},
        {"color", "color", qint64(0x4465F9), 0x4465F9},
        {"due_date", "dueDate", kDue, "2024-03-31 01:30:00"},
        {"start_date", "startDate", kStart, "2024-02-29 08:15:30"},
        {"tracking_mode", "trackingMode", qint64(1), 1},
        {"modifier_flags", "modifierFlags", qint64(8), 8},
        {"rounding_method", "roundingMethod", qint64(0), 0},
        {"rounding_minutes", "roundingMinutes", qint64(30), 30},
        {"recurring_period", "recurringPeriod", qint64(2), 2},
    });
    const QList<Key> categoryBase = dated({
        {"color", "color", qint64(0x9DD257), 0x9DD257},
        {"revision", "revision", qint64(7), 7},
        {"name", "name", QStringLiteral("Clients"), "Clients"},
    });
    return {
        {"a category sends its sort position as \"sortIndex\"", "ProjectCategory", 0,
         categoryBase +
             QList<Key>{{"opened", "opened", false, false}, {"sortIndex", "sortIndex", qint64(3), 3}},
         true},
        {"a team category leaves out its outline state", "ProjectCategory", 1, categoryBase, true},
        {"a project", "Project", 0,
         projectBase + QList<Key>{{"opened", "opened", false, false},
                                  {"sort_index", "sortIndex", qint64(2), 2},
                                  {"hide_completed", "hideCompleted", false, false}},
         true},
        {"a team project leaves out its outline state", "Project", 1, projectBase, true},
        {"the preferences",
         "Preferences",
         0,
         {{"allow_multiple_timers", "allowMultipleTimers", true, true},
          {"currency_code", "currencyCode", QStringLiteral("EUR"), "EUR"},
          {"sort_option", "sortOption", qint64(2), 2},
          {"time_format", "timeFormat", qint64(1), 1},
          {"working_day_length_seconds", "workingDayLengthSeconds", 27000.0, 27000.0},
          {"working_times", "workingTimes", QStringLiteral("0,28800,28800,28800,28800,14400,0"),
           "0,28800,28800,28800,28800,14400,0"},
          {"min_record_seconds", "minRecordSeconds", 60.0, 60.0},
          {"sort_direction", "sortDirection", qint64(1), 1},
          {"historic_working_times", "historicWorkingTimes", QStringLiteral("W10="), "W10="}}},
        {"a timed task", "TimedTask", 0, taskKeys(kTimedKeys)},
        {"a team timed task leaves out its outline state", "TimedTask", 1, taskKeys(kTimedKeys, true)},
        {"a timed sub-task", "TimedSubTask", 0, taskKeys(kTimedKeys)},
        {"a fixed-rate task keeps its start date to itself", "FixedRateTask", 0, taskKeys(kFixedRateKeys)},
        {"a fixed-rate sub-task", "FixedRateSubTask", 0, taskKeys(kFixedRateKeys)},
        {"a mileage task", "MileageTask", 0, taskKeys({{"kilometer_rate", "kilometerRate", 0.3, 0.3}})},
        {"a time entry", "TimedTaskRecord", 0, recordKeys({})},
        {"a fixed-rate record", "FixedRateTaskRecord", 0, recordKeys({})},
        {"a trip", "MileageTaskRecord", 0,
         recordKeys({{"traveled_distance", "traveledDistance", 12500.0, 12500.0},
                     {"address_data", "addressData", QByteArray("{\"from\":\"Berlin\"}"),
                      QString::fromLatin1(QByteArray("{\"from\":\"Berlin\"}").toBase64())}})},
        {"an absence", "NonWorkingRecord", 0, recordKeys({{"subtype", "subtype", qint64(3), 3}})},
    };
}

QSet<QString> keysOf(const QJsonObject& dict) {
    const QStringList keys = dict.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

} // namespace

class SyncDictionaryTest : public ModelFixture {
protected:
    ObservedObject* make(const QString& entity, qint64 source = 0) {
        auto* object = static_cast<ObservedObject*>(view->insertObject(entity));
        object->writeSilently([&] { object->setValue(QStringLiteral("source"), source); });
        return object;
    }
    static void setSilently(ObservedObject* object, const QString& attribute, const QVariant& value) {
        object->writeSilently([&] { object->setValue(attribute, value); });
    }
    // As the resolver applies a dictionary: with the object's observers silenced.
    static void apply(ObservedObject* object, const QJsonObject& dict) {
        object->writeSilently([&] { object->updateFromDict(dict); });
    }
};

TEST_F(SyncDictionaryTest, EveryKindSendsEachOfItsKeysAndTakesThemBack) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.sentence);
        const QString entity = QLatin1String(kind.entity);
        ObservedObject* sent = make(entity, kind.source);
        for (const Key& key : kind.keys)
            setSilently(sent, QLatin1String(key.attribute), key.stored);

        const QJsonObject dict = sent->toDict();
        QSet<QString> expectedKeys{QStringLiteral("id"), QStringLiteral("type")};
        for (const Key& key : kind.keys)
            expectedKeys.insert(QLatin1String(key.key));
        if (kind.nullRelatedID)
            expectedKeys.insert(QStringLiteral("related_id"));
        EXPECT_EQ(keysOf(dict), expectedKeys);
        EXPECT_EQ(dict.value(QStringLiteral("id")),
                  QJsonValue(sent->stringValue(QStringLiteral("uniqueID"))));
        EXPECT_EQ(dict.value(QStringLiteral("type")), QJsonValue(entity));
        if (kind.nullRelatedID) {
            EXPECT_TRUE(dict.value(QStringLiteral("related_id")).isNull());
        }
        for (const Key& key : kind.keys)
            EXPECT_EQ(dict.value(QLatin1String(key.key)), key.wire) << key.key;

        ObservedObject* received = make(entity, kind.source);
        apply(received, dict);
        for (const Key& key : kind.keys)
            EXPECT_EQ(received->value(QLatin1String(key.attribute)), key.stored) << key.attribute;
        QJsonObject again = received->toDict();
        again.insert(QStringLiteral("id"), dict.value(QStringLiteral("id")));
        EXPECT_EQ(again, dict);
    }
}

TEST_F(SyncDictionaryTest, AnUnsetValueIsLeftOutWrittenAsNullAsEmptyTextOrAsFalse) {
    const struct {
        const char* sentence;
        const char* entity;
        const char* attribute;
        const char* key;
        std::optional<QJsonValue> written;
    } cases[] = {
        {"a category without a creation date writes null", "ProjectCategory", "createdDate", "created_date",
         QJsonValue(QJsonValue::Null)},
        {"a project without a note writes the empty text", "Project", "note", "note", QJsonValue(QString())},
        {"a project without a rate leaves the rate out", "Project", "defaultHourlyRate",
         "default_hourly_rate", std::nullopt},
        {"a task without a note writes the empty text", "TimedTask", "note", "note", QJsonValue(QString())},
        {"a task without a due date writes null", "MileageTask", "dueDate", "due_date",
         QJsonValue(QJsonValue::Null)},
        {"a task without a revision leaves it out", "TimedTask", "revision", "revision", std::nullopt},
        {"a record without a note leaves the note out", "TimedTaskRecord", "note", "note", std::nullopt},
        {"a running record writes its end as null", "TimedTaskRecord", "timeEnd", "time_end",
         QJsonValue(QJsonValue::Null)},
        {"a record without a lock writes false", "TimedTaskRecord", "locked", "locked", QJsonValue(false)},
        {"a trip without addresses writes null", "MileageTaskRecord", "addressData", "address_data",
         QJsonValue(QJsonValue::Null)},
        {"preferences without a currency leave it out", "Preferences", "currencyCode", "currency_code",
         std::nullopt},
    };
    for (const auto& c : cases) {
        ObservedObject* object = make(QLatin1String(c.entity));
        setSilently(object, QLatin1String(c.attribute), QVariant());
        const QJsonObject dict = object->toDict();
        EXPECT_EQ(dict.contains(QLatin1String(c.key)), c.written.has_value()) << c.sentence;
        if (c.written) {
            EXPECT_EQ(dict.value(QLatin1String(c.key)), *c.written) << c.sentence;
        }
    }
}

TEST_F(SyncDictionaryTest, RelatedIDNamesTheParentTaskBeforeTheProject) {
    auto* category = static_cast<ProjectCategory*>(make(QStringLiteral("ProjectCategory")));
    auto* project = static_cast<Project*>(make(QStringLiteral("Project")));
    auto* task = static_cast<ATask*>(make(QStringLiteral("TimedTask")));
    auto* subtask = static_cast<ATask*>(make(QStringLiteral("TimedSubTask")));
    auto* record = static_cast<ObservedObject*>(make(QStringLiteral("TimedTaskRecord")));
    EXPECT_TRUE(project->toDict().value(QStringLiteral("related_id")).isNull());
    EXPECT_FALSE(task->toDict().contains(QStringLiteral("related_id")));
    EXPECT_FALSE(record->toDict().contains(QStringLiteral("related_id")));

    project->setToOne(QStringLiteral("relatedCategory"), category);
    task->setToOne(QStringLiteral("relatedProject"), project);
    subtask->setToOne(QStringLiteral("relatedProject"), project);
    subtask->setToOne(QStringLiteral("relatedTask"), task);
    record->setToOne(QStringLiteral("relatedTask"), subtask);
    EXPECT_EQ(project->toDict().value(QStringLiteral("related_id")), QJsonValue(category->uniqueID()));
    EXPECT_EQ(task->toDict().value(QStringLiteral("related_id")), QJsonValue(project->uniqueID()));
    EXPECT_EQ(subtask->toDict().value(QStringLiteral("related_id")), QJsonValue(task->uniqueID()));
    EXPECT_EQ(record->toDict().value(QStringLiteral("related_id")), QJsonValue(subtask->uniqueID()));
    EXPECT_TRUE(category->toDict().value(QStringLiteral("related_id")).isNull());
    EXPECT_FALSE(Preferences::fetch(*view)->toDict().contains(QStringLiteral("related_id")));

    // A category without an identifier is no parent to name.
    setSilently(category, QStringLiteral("uniqueID"), QVariant());
    EXPECT_TRUE(project->toDict().value(QStringLiteral("related_id")).isNull());
}

TEST_F(SyncDictionaryTest, KeysOfAnotherKindOrOfTheOutlineStateOfTeamObjectsAreNotRead) {
    const struct {
        const char* sentence;
        const char* entity;
        qint64 source;
        const char* key;
        const char* attribute;
        QVariant kept;
        QJsonValue incoming;
    } cases[] = {
        {"a category ignores the projects' sort key", "ProjectCategory", 0, "sort_index", "sortIndex",
         qint64(3), 9},
        {"a project ignores the categories' sort key", "Project", 0, "sortIndex", "sortIndex", qint64(3), 9},
        {"a team category keeps its sort position", "ProjectCategory", 1, "sortIndex", "sortIndex", qint64(3),
         9},
        {"a team project stays folded as it was", "Project", 1, "opened", "opened", true, false},
        {"a team task keeps its sort position", "TimedTask", 1, "sort_index", "sortIndex", qint64(3), 9},
        {"a team task keeps its completed filter", "FixedRateTask", 1, "hide_completed", "hideCompleted",
         true, false},
        {"a fixed-rate task keeps its start date", "FixedRateTask", 0, "start_date", "startDate", kStart,
         "2024-05-01 10:00:00"},
        {"a time entry has no absence kind", "TimedTaskRecord", 0, "subtype", "billingState", qint64(0), 2},
    };
    for (const auto& c : cases) {
        ObservedObject* object = make(QLatin1String(c.entity), c.source);
        setSilently(object, QLatin1String(c.attribute), c.kept);
        apply(object, {{QLatin1String(c.key), c.incoming}});
        EXPECT_EQ(object->value(QLatin1String(c.attribute)), c.kept) << c.sentence;
        EXPECT_NE(object->toDict().value(QLatin1String(c.key)), c.incoming) << c.sentence;
    }
}

TEST_F(SyncDictionaryTest, TheTeamsFigureIsOnlyReceived) {
    ObservedObject* task = make(QStringLiteral("TimedTask"), 1);
    apply(task, {{QStringLiteral("cached_total"), 5400}});
    EXPECT_EQ(task->value(QStringLiteral("cachedTotal")), QVariant(5400.0));
    EXPECT_FALSE(task->toDict().contains(QStringLiteral("cached_total")));
}

TEST_F(SyncDictionaryTest, ApplyingADictionaryDropsTheCacheOfOutlineObjectsOnly) {
    const struct {
        const char* entity;
        bool dropped;
    } cases[] = {{"ProjectCategory", true}, {"Project", true},          {"MileageTask", true},
                 {"TimedSubTask", true},    {"TimedTaskRecord", false}, {"NonWorkingRecord", false}};
    for (const auto& c : cases) {
        ObservedObject* object = make(QLatin1String(c.entity));
        setSilently(object, QStringLiteral("localCacheData"), QByteArray("{}"));
        apply(object, {});
        EXPECT_EQ(!object->value(QStringLiteral("localCacheData")).isValid(), c.dropped) << c.entity;
    }
}

TEST_F(SyncDictionaryTest, DatesTravelInWholeSecondsOfUTC) {
    ObservedObject* record = make(QStringLiteral("TimedTaskRecord"));
    // 09:30:15.750 in Berlin is 08:30:15 UTC on the way.
    setSilently(record, QStringLiteral("timeStart"), QDateTime(QDate(2024, 3, 20), QTime(9, 30, 15, 750)));
    const QJsonObject dict = record->toDict();
    EXPECT_EQ(dict.value(QStringLiteral("time_start")), QJsonValue("2024-03-20 08:30:15"));
    ObservedObject* received = make(QStringLiteral("TimedTaskRecord"));
    apply(received, dict);
    EXPECT_EQ(received->value(QStringLiteral("timeStart")).toDateTime(),
              QDateTime(QDate(2024, 3, 20), QTime(8, 30, 15), Qt::UTC));
}

TEST_F(SyncDictionaryTest, ANumberThatIsNotFiniteIsLeftOutSoThePeerKeepsItsValue) {
    ObservedObject* task = make(QStringLiteral("TimedTask"));
    setSilently(task, QStringLiteral("hourlyRate"), std::nan(""));
    setSilently(task, QStringLiteral("plannedBudget"), INFINITY);
    const QJsonObject dict = task->toDict();
    EXPECT_FALSE(dict.contains(QStringLiteral("hourly_rate")));
    EXPECT_FALSE(dict.contains(QStringLiteral("planned_budget")));
    EXPECT_TRUE(dict.contains(QStringLiteral("planned_duration")));
}

TEST_F(SyncDictionaryTest, IncomingValuesThatCannotBeStoredAreLoggedAndLeaveTheValue) {
    ErrorLogCapture log;
    const struct {
        const char* sentence;
        const char* entity;
        const char* key;
        const char* attribute;
        QJsonValue incoming;
        // None: the attribute keeps its value and the refusal is logged.
        std::optional<QVariant> stored;
    } cases[] = {
        {"a missing key leaves the value", "Project", "name", "name", QJsonValue(QJsonValue::Undefined),
         std::nullopt},
        {"null clears a text", "Project", "name", "name", QJsonValue(QJsonValue::Null), QVariant()},
        {"null clears a date", "Project", "created_date", "createdDate", QJsonValue(QJsonValue::Null),
         QVariant()},
        {"null clears the addresses", "MileageTaskRecord", "address_data", "addressData",
         QJsonValue(QJsonValue::Null), QVariant()},
        {"a date in the form yyyy-MM-dd HH:mm:ss is UTC", "Project", "created_date", "createdDate",
         "2024-01-31 23:00:00", QVariant(kCreated)},
        {"a boolean for a number counts as one", "TimedTaskRecord", "billing_state", "billingState", true,
         QVariant(qint64(1))},
        {"a number for a flag counts by whether it is zero", "TimedTaskRecord", "locked", "locked", 0,
         QVariant(false)},
        {"good base64 is decoded", "MileageTaskRecord", "address_data", "addressData",
         "e30=", QVariant(QByteArray("{}"))},
        {"a number for a name", "Project", "name", "name", 42, std::nullopt},
        {"a date in another form", "Project", "created_date", "createdDate", "2024-01-31T23:00:00Z",
         std::nullopt},
        {"a date that does not exist", "Project", "created_date", "createdDate", "2023-02-29 10:00:00",
         std::nullopt},
        {"a number for a date", "Project", "due_date", "dueDate", 1706742000, std::nullopt},
        {"a text for a number", "Project", "planned_budget", "plannedBudget", "1200", std::nullopt},
        {"a list for a number", "Project", "color", "color", QJsonArray{1, 2}, std::nullopt},
        {"a fraction for a whole number", "Project", "tracking_mode", "trackingMode", 1.5, std::nullopt},
        {"a number beyond 64 bits", "Project", "revision", "revision", 1e300, std::nullopt},
        {"not a number", "Project", "planned_budget", "plannedBudget", std::nan(""), std::nullopt},
        {"an infinite flag", "TimedTaskRecord", "locked", "locked", INFINITY, std::nullopt},
        {"a text of 10 MB", "TimedTaskRecord", "note", "note", QString(10 << 20, QLatin1Char('x')),
         std::nullopt},
        {"base64 with a character outside the alphabet", "MileageTaskRecord", "address_data", "addressData",
         "e30*", std::nullopt},
        {"a dictionary for base64", "MileageTaskRecord", "address_data", "addressData", QJsonObject(),
         std::nullopt},
    };
    for (const auto& c : cases) {
        ObservedObject* object = make(QLatin1String(c.entity));
        const QVariant before = object->value(QLatin1String(c.attribute));
        const qsizetype logged = log.entries().size();
        apply(object, {{QLatin1String(c.key), c.incoming}});
        const QVariant after = object->value(QLatin1String(c.attribute));
        if (c.stored) {
            EXPECT_EQ(after, *c.stored) << c.sentence;
            EXPECT_EQ(log.entries().size(), logged) << c.sentence;
            continue;
        }
        EXPECT_EQ(after, before) << c.sentence;
        if (!c.incoming.isUndefined()) {
            ASSERT_EQ(log.entries().size(), logged + 1) << c.sentence;
            EXPECT_TRUE(log.entries().last().contains(QLatin1String(c.attribute) + QStringLiteral(": ")))
                << c.sentence << ": " << log.entries().last().toStdString();
        }
    }
}

TEST_F(SyncDictionaryTest, OnlyChangesOfTheRelevantKeysAreWorthSending) {
    auto* category = static_cast<ProjectCategory*>(make(QStringLiteral("ProjectCategory")));
    auto* teamCategory = static_cast<ProjectCategory*>(make(QStringLiteral("ProjectCategory"), 1));
    auto* project = static_cast<Project*>(make(QStringLiteral("Project")));
    auto* teamTask = static_cast<ATask*>(make(QStringLiteral("TimedTask"), 1));
    auto* trip = make(QStringLiteral("MileageTaskRecord"));
    Preferences* preferences = Preferences::fetch(*view);
    ASSERT_TRUE(view->save());

    const struct {
        const char* sentence;
        ObservedObject* object;
        const char* attribute;
        QVariant value;
        bool relevant;
    } cases[] = {
        {"renaming a category", category, "name", QStringLiteral("Clients"), true},
        {"folding a local category", category, "opened", false, true},
        {"folding a team category", teamCategory, "opened", false, false},
        {"reordering a team task", teamTask, "sortIndex", qint64(9), false},
        {"a new revision alone", project, "revision", qint64(8), false},
        {"the stored totals", project, "localCacheData", QByteArray("{}"), false},
        {"moving a project to another category", project, "relatedCategory",
         QVariant::fromValue<ManagedObject*>(category), true},
        {"the team's figure of a task", teamTask, "cachedTotal", 60.0, false},
        {"the addresses of a trip", trip, "addressData", QByteArray("{}"), true},
        {"the revision of a trip", trip, "revision", qint64(2), false},
        {"the stamp of a trip", trip, "lastModified", kStart, false},
        {"the currency", preferences, "currencyCode", QStringLiteral("CHF"), true},
    };
    for (const auto& c : cases) {
        setSilently(c.object, QLatin1String(c.attribute), c.value);
        EXPECT_EQ(c.object->hasRelevantChanges(c.object->changedKeys()), c.relevant) << c.sentence;
        ASSERT_TRUE(view->save());
    }
}
