#include "app/Classes/model/previous/PreviousStore.h"

#include "platform/legacystore/LegacyStore.h"

#include <functional>

namespace {

using Type = LegacyAttributeType;

// A to-many relationship of `entity`, read through the to-one relationship `inverse` of
// the objects of `members`.
struct ToMany {
    QString entity;
    QString name;
    QString members;
    QString inverse;
};

const QList<ToMany> kToMany{
    {QStringLiteral("ProjectCategory"), QStringLiteral("relatedProjects"), QStringLiteral("Project"),
     QStringLiteral("category")},
    {QStringLiteral("Project"), QStringLiteral("tasks"), QStringLiteral("ATask"),
     QStringLiteral("relatedProject")},
    {QStringLiteral("ATask"), QStringLiteral("subtasks"), QStringLiteral("ATask"),
     QStringLiteral("relatedTask")},
    {QStringLiteral("ATask"), QStringLiteral("records"), QStringLiteral("ATaskRecord"),
     QStringLiteral("relatedTask")},
};

QList<LegacyAttribute> attributes(std::initializer_list<std::pair<const char*, Type>> list) {
    QList<LegacyAttribute> made;
    for (const auto& [name, type] : list)
        made.append({QLatin1String(name), type});
    return made;
}

const QList<LegacyEntity> kModel{
    {QStringLiteral("AData"),
     {},
     attributes({{"completedDate", Type::date},
                 {"createdDate", Type::date},
                 {"dueDate", Type::date},
                 {"lastModified", Type::date},
                 {"name", Type::string},
                 {"note", Type::string},
                 {"opened", Type::boolean},
                 {"plannedBudget", Type::real},
                 {"plannedDuration", Type::real},
                 {"revision", Type::integer},
                 {"sortIndex", Type::integer},
                 {"source", Type::integer},
                 {"startDate", Type::date},
                 {"uniqueID", Type::string}}),
     {}},
    {QStringLiteral("Project"),
     QStringLiteral("AData"),
     attributes({{"archiveCompletedTasks", Type::boolean},
                 {"color", Type::integer},
                 {"defaultHourlyRate", Type::real},
                 {"trackingMode", Type::integer}}),
     {{QStringLiteral("category"), QStringLiteral("ProjectCategory")}}},
    {QStringLiteral("ProjectCategory"),
     {},
     attributes({{"name", Type::string},
                 {"opened", Type::boolean},
                 {"revision", Type::integer},
                 {"sortIndex", Type::integer},
                 {"source", Type::integer},
                 {"uniqueID", Type::string}}),
     {}},
    {QStringLiteral("ATask"),
     QStringLiteral("AData"),
     attributes({{"billable", Type::boolean}, {"isCustomized", Type::boolean}}),
     {{QStringLiteral("relatedProject"), QStringLiteral("Project")},
      {QStringLiteral("relatedTask"), QStringLiteral("ATask")}}},
    {QStringLiteral("TimedTask"),
     QStringLiteral("ATask"),
     attributes({{"geofenceActive", Type::boolean},
                 {"geofenceRadiusLatLonDeltaLatLon", Type::transformable},
                 {"hourlyRate", Type::real},
                 {"roundingMethod", Type::integer},
                 {"roundingMinutes", Type::integer}}),
     {}},
    {QStringLiteral("TimedSubTask"), QStringLiteral("TimedTask"), {}, {}},
    {QStringLiteral("FixedRateTask"),
     QStringLiteral("ATask"),
     attributes({{"fixedRate", Type::real}, {"quantity", Type::real}}),
     {}},
    {QStringLiteral("FixedRateSubTask"), QStringLiteral("FixedRateTask"), {}, {}},
    {QStringLiteral("MileageTask"), QStringLiteral("ATask"), attributes({{"kilometerRate", Type::real}}), {}},
    {QStringLiteral("ATaskRecord"),
     {},
     attributes({{"billingState", Type::integer},
                 {"lastModified", Type::date},
                 {"note", Type::string},
                 {"revision", Type::integer},
                 {"source", Type::integer},
                 {"timeEnd", Type::date},
                 {"timeStart", Type::date},
                 {"uniqueID", Type::string},
                 {"userID", Type::string}}),
     {{QStringLiteral("relatedTask"), QStringLiteral("ATask")}}},
    {QStringLiteral("TimedTaskRecord"), QStringLiteral("ATaskRecord"), {}, {}},
    {QStringLiteral("FixedRateTaskRecord"), QStringLiteral("ATaskRecord"), {}, {}},
    {QStringLiteral("MileageTaskRecord"),
     QStringLiteral("ATaskRecord"),
     attributes({{"startAddressEndAddress", Type::transformable},
                 {"startLatLonEndLatLon", Type::transformable},
                 {"traveledDistance", Type::real}}),
     {}},
    {QStringLiteral("Preferences"),
     {},
     attributes({{"allowMultipleTimers", Type::boolean},
                 {"currencyCode", Type::string},
                 {"defaultHourlyRate", Type::real},
                 {"defaultTrackingMode", Type::integer},
                 {"hotkeys", Type::transformable},
                 {"idleTimeSeconds", Type::integer},
                 {"menuBarShowActive", Type::boolean},
                 {"menuBarShowDailyTotal", Type::boolean},
                 {"menuBarShowTask", Type::boolean},
                 {"noteDialogOption", Type::integer},
                 {"showDeadlineNotifications", Type::boolean},
                 {"showDockAndOrMenuBar", Type::integer},
                 {"showStartStopNotifications", Type::boolean},
                 {"sortOption", Type::integer},
                 {"timeFormat", Type::integer},
                 {"uniqueID", Type::string},
                 {"workingDayLengthSeconds", Type::real},
                 {"workingDaysPerWeek", Type::integer}}),
     {}},
    {QStringLiteral("LocalPreferences"),
     {},
     attributes({{"calendarSyncSourceID", Type::string},
                 {"cloudSyncAsked", Type::boolean},
                 {"cloudSyncType", Type::integer},
                 {"currentModelVersion", Type::integer},
                 {"enableBackups", Type::boolean},
                 {"enableCalendarSync", Type::boolean},
                 {"exportMarkBilled", Type::boolean},
                 {"exportNonBillable", Type::boolean},
                 {"exportOnlyUnbilled", Type::boolean},
                 {"exportShowArchive", Type::boolean},
                 {"exportShowCosts", Type::boolean},
                 {"exportShowNotes", Type::boolean},
                 {"exportShowSums", Type::boolean},
                 {"exportType", Type::integer},
                 {"lastLoggedInUserID", Type::string},
                 {"predictionForChartEnabled", Type::boolean},
                 {"showCosts", Type::boolean},
                 {"statsDateInterval", Type::integer},
                 {"statsShowIndividualTasks", Type::boolean},
                 {"systemAutoStart", Type::boolean},
                 {"trackingEnabled", Type::boolean}}),
     {}},
    {QStringLiteral("Plugin"),
     {},
     attributes(
         {{"pluginType", Type::integer}, {"uniqueID", Type::string}, {"userData", Type::transformable}}),
     {}},
    {QStringLiteral("TeamCurrentUser"),
     {},
     attributes({{"clientRevision", Type::scalar},
                 {"teamID", Type::string},
                 {"teamName", Type::string},
                 {"userData", Type::transformable}}),
     {}},
};

template <class T> std::function<PreviousManagedObject*()> make() {
    return [] { return new T; };
}

const QHash<QString, std::function<PreviousManagedObject*()>> kClasses{
    {QStringLiteral("Project"), make<PreviousProject>()},
    {QStringLiteral("ProjectCategory"), make<PreviousProjectCategory>()},
    {QStringLiteral("TimedTask"), make<PreviousTimedTask>()},
    {QStringLiteral("TimedSubTask"), make<PreviousTimedSubTask>()},
    {QStringLiteral("FixedRateTask"), make<PreviousFixedRateTask>()},
    {QStringLiteral("FixedRateSubTask"), make<PreviousFixedRateSubTask>()},
    {QStringLiteral("MileageTask"), make<PreviousMileageTask>()},
    {QStringLiteral("TimedTaskRecord"), make<PreviousTimedTaskRecord>()},
    {QStringLiteral("FixedRateTaskRecord"), make<PreviousFixedRateTaskRecord>()},
    {QStringLiteral("MileageTaskRecord"), make<PreviousMileageTaskRecord>()},
    {QStringLiteral("Preferences"), make<PreviousPreferences>()},
    {QStringLiteral("LocalPreferences"), make<PreviousLocalPreferences>()},
    {QStringLiteral("Plugin"), make<PreviousPlugin>()},
    {QStringLiteral("TeamCurrentUser"), make<PreviousTeamCurrentUser>()},
};

// Whether the entity is `ancestor` or lies below it.
bool isKindOf(const QString& entity, const QString& ancestor) {
    for (QString name = entity; !name.isEmpty();) {
        if (name == ancestor)
            return true;
        const auto found = std::find_if(kModel.begin(), kModel.end(), [&](const LegacyEntity& candidate) {
            return candidate.name == name;
        });
        name = found == kModel.end() ? QString() : found->parent;
    }
    return false;
}

} // namespace

const QList<LegacyEntity>& PreviousStore::model() {
    return kModel;
}

std::unique_ptr<PreviousStore> PreviousStore::read(const QString& path, QString* error) {
    const std::optional<QList<LegacyRow>> rows = LegacyStore::read(path, kModel, error);
    if (!rows)
        return nullptr;
    std::unique_ptr<PreviousStore> store(new PreviousStore);
    for (const LegacyRow& row : *rows) {
        // Abstract entities have no rows of their own; a row of one would be no object.
        const auto make = kClasses.value(row.entity);
        PreviousManagedObject* object = make ? make() : new PreviousManagedObject;
        object->m_entityName = row.entity;
        object->m_values = row.values;
        store->m_owned.emplace_back(object);
        store->m_objects.append(object);
    }
    for (qsizetype i = 0; i < rows->size(); ++i) {
        PreviousManagedObject* object = store->m_objects[i];
        for (auto it = rows->at(i).toOne.cbegin(); it != rows->at(i).toOne.cend(); ++it) {
            PreviousManagedObject* target = store->m_objects[it.value()];
            object->m_toOne.insert(it.key(), target);
            for (const ToMany& inverse : kToMany) {
                if (inverse.inverse == it.key() && isKindOf(object->entityName(), inverse.members) &&
                    isKindOf(target->entityName(), inverse.entity))
                    target->m_toMany[inverse.name].append(object);
            }
        }
    }
    return store;
}
