#include "app/Classes/scripting/intents/IntentMap.h"

#include "app/Classes/scripting/intents/AddIntents.h"
#include "app/Classes/scripting/intents/DeleteDataIntentHandler.h"
#include "app/Classes/scripting/intents/QueryIntents.h"
#include "app/Classes/scripting/intents/RecordIntents.h"
#include "app/Classes/scripting/intents/SetValuesIntents.h"
#include "app/Classes/scripting/intents/TimerIntents.h"
#include "app/Classes/scripting/intents/WorkingHoursIntents.h"

#include <functional>
#include <utility>

namespace {

using Factory = std::function<std::shared_ptr<IntentHandler>(World& world)>;

template <class Handler> Factory make() {
    return [](World& world) { return std::make_shared<Handler>(world); };
}

const QList<std::pair<QString, Factory>>& table() {
    static const QList<std::pair<QString, Factory>> entries{
        {QStringLiteral("StartTimer"), make<StartTimerIntentHandler>()},
        {QStringLiteral("StopTimer"), make<StopTimerIntentHandler>()},
        {QStringLiteral("AddNote"), make<AddNoteIntentHander>()},
        {QStringLiteral("WorkedHours"), make<WorkedHoursIntentHandler>()},
        {QStringLiteral("AddTask"), make<AddTaskIntentHandler>()},
        {QStringLiteral("AddProject"), make<AddProjectIntentHandler>()},
        {QStringLiteral("AddCategory"), make<AddCategoryIntentHandler>()},
        {QStringLiteral("AddTime"), make<AddTimeIntentHandler>()},
        {QStringLiteral("SetProjectValues"), make<SetProjectValuesIntentHandler>()},
        {QStringLiteral("SetTaskValues"), make<SetTaskValuesIntentHandler>()},
        {QStringLiteral("SetTimeEntryValues"), make<SetTimeEntryValuesIntentHandler>()},
        {QStringLiteral("SetCategoryValues"), make<SetCategoryValuesIntentHandler>()},
        {QStringLiteral("DeleteData"), make<DeleteDataIntentHandler>()},
        {QStringLiteral("DeleteTimeEntries"), make<DeleteTimeEntriesIntentHandler>()},
        {QStringLiteral("GetTimeEntries"), make<GetTimeEntriesIntentHandler>()},
        {QStringLiteral("GetTasks"), make<GetTasksIntentHandler>()},
        {QStringLiteral("GetProjects"), make<GetProjectsIntentHandler>()},
        {QStringLiteral("GetCategories"), make<GetCategoriesIntentHandler>()},
        {QStringLiteral("GetRunningTimeEntries"), make<GetRunningTimeEntriesIntentHandler>()},
        {QStringLiteral("GetTodaysWorkingHours"), make<GetTodaysWorkingHoursIntentHandler>()},
        {QStringLiteral("GetTeamMembers"), make<GetTeamMembersIntentHandler>()},
    };
    return entries;
}

} // namespace

QStringList IntentMap::names() {
    QStringList list;
    for (const auto& [name, factory] : table())
        list.append(name);
    return list;
}

std::shared_ptr<IntentHandler> IntentMap::handler(const QString& name, World& world) {
    for (const auto& [entry, factory] : table())
        if (entry == name)
            return factory(world);
    return nullptr;
}
