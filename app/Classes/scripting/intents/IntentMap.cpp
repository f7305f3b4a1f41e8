#include "app/Classes/scripting/intents/IntentMap.h"

#include "app/Classes/scripting/intents/AddIntents.h"
#include "app/Classes/scripting/intents/DeleteDataIntentHandler.h"
#include "app/Classes/scripting/intents/QueryIntents.h"
#include "app/Classes/scripting/intents/RecordIntents.h"
#include "app/Classes/scripting/intents/SetValuesIntents.h"
#include "app/Classes/scripting/intents/TimerIntents.h"
#include "app/Classes/scripting/intents/WorkingHoursIntents.h"

#include <functional>

namespace {

struct Entry {
    QString name;
    std::function<std::shared_ptr<IntentHandler>(World& world)> make;
    // Known without a world: the command line lists them with no program running.
    QList<ParameterSpec> (*parameters)();
};

template <class Handler> Entry entry(const QString& name) {
    return {name, [](World& world) { return std::make_shared<Handler>(world, Handler::parameterSpecs()); },
            &Handler::parameterSpecs};
}

const QList<Entry>& table() {
    static const QList<Entry> entries{
        entry<StartTimerIntentHandler>(QStringLiteral("StartTimer")),
        entry<StopTimerIntentHandler>(QStringLiteral("StopTimer")),
        entry<AddNoteIntentHander>(QStringLiteral("AddNote")),
        entry<WorkedHoursIntentHandler>(QStringLiteral("WorkedHours")),
        entry<AddTaskIntentHandler>(QStringLiteral("AddTask")),
        entry<AddProjectIntentHandler>(QStringLiteral("AddProject")),
        entry<AddCategoryIntentHandler>(QStringLiteral("AddCategory")),
        entry<AddTimeIntentHandler>(QStringLiteral("AddTime")),
        entry<SetProjectValuesIntentHandler>(QStringLiteral("SetProjectValues")),
        entry<SetTaskValuesIntentHandler>(QStringLiteral("SetTaskValues")),
        entry<SetTimeEntryValuesIntentHandler>(QStringLiteral("SetTimeEntryValues")),
        entry<SetCategoryValuesIntentHandler>(QStringLiteral("SetCategoryValues")),
        entry<DeleteDataIntentHandler>(QStringLiteral("DeleteData")),
        entry<DeleteTimeEntriesIntentHandler>(QStringLiteral("DeleteTimeEntries")),
        entry<GetTimeEntriesIntentHandler>(QStringLiteral("GetTimeEntries")),
        entry<GetTasksIntentHandler>(QStringLiteral("GetTasks")),
        entry<GetProjectsIntentHandler>(QStringLiteral("GetProjects")),
        entry<GetCategoriesIntentHandler>(QStringLiteral("GetCategories")),
        entry<GetRunningTimeEntriesIntentHandler>(QStringLiteral("GetRunningTimeEntries")),
        entry<GetTodaysWorkingHoursIntentHandler>(QStringLiteral("GetTodaysWorkingHours")),
        entry<GetTeamMembersIntentHandler>(QStringLiteral("GetTeamMembers")),
    };
    return entries;
}

} // namespace

QStringList IntentMap::names() {
    QStringList list;
    for (const Entry& entry : table())
        list.append(entry.name);
    return list;
}

std::shared_ptr<IntentHandler> IntentMap::handler(const QString& name, World& world) {
    for (const Entry& entry : table())
        if (entry.name == name)
            return entry.make(world);
    return nullptr;
}

std::optional<QList<ParameterSpec>> IntentMap::parameters(const QString& name) {
    for (const Entry& entry : table())
        if (entry.name == name)
            return entry.parameters();
    return std::nullopt;
}
