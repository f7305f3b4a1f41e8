#include "app/Classes/scripting/intents/QueryIntents.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"

using namespace Qt::StringLiterals;

namespace {

ProjectState projectState(SiriProjectArchivedState state) {
    switch (state) {
    case SiriProjectArchivedState::active:
        return ProjectState::active;
    case SiriProjectArchivedState::archived:
        return ProjectState::archive;
    case SiriProjectArchivedState::unknown:
    case SiriProjectArchivedState::all:
        break;
    }
    return ProjectState::all;
}

// Whole days: from the first instant of the first to the last instant of the last.
std::optional<QDateTime> dayStart(const std::optional<QDateTime>& date) {
    return date ? std::optional<QDateTime>(Date::startOfDay(*date)) : std::nullopt;
}

std::optional<QDateTime> dayEnd(const std::optional<QDateTime>& date) {
    return date ? std::optional<QDateTime>(Date::endOfDay(*date).addMSecs(999)) : std::nullopt;
}

template <class T>
QVariantList converted(const QList<T*>& objects, const std::function<QVariantMap(const T&)>& convert) {
    QVariantList list;
    for (const T* object : objects)
        list.append(convert(*object));
    return list;
}

IntentResponse listResponse(const QString& key, const QVariantList& list) {
    return IntentResponse::success({{key, list}, {u"totalCount"_s, list.size()}});
}

} // namespace

QList<ParameterSpec> GetProjectsIntentHandler::parameterSpecs() {
    return {{u"name"_s, ParameterKind::text},
            {u"category"_s, ParameterKind::object},
            {u"archived"_s, ParameterKind::enumeration, ResolveRule::alwaysSuccess,
             SiriEnumRange<SiriProjectArchivedState>::last},
            {u"dueDate"_s, ParameterKind::boolean, ResolveRule::alwaysSuccess},
            {u"dueDateStart"_s, ParameterKind::date},
            {u"dueDateEnd"_s, ParameterKind::date},
            {u"projectID"_s, ParameterKind::text}};
}

void GetProjectsIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        QList<Project*> projects;
        if (const std::optional<QString> identifier = parameters.nonEmptyText(u"projectID"_s)) {
            if (Project* project = fetchProject(*identifier))
                projects.append(project);
        } else {
            DataFilter filter;
            filter.searchTerm = parameters.text(u"name"_s).value_or(QString());
            filter.projectState =
                projectState(SiriProjectArchivedState(parameters.enumeration(u"archived"_s)));
            projects = model().projects(filter, false, dayStart(parameters.date(u"dueDateStart"_s)),
                                        dayEnd(parameters.date(u"dueDateEnd"_s)));
        }
        if (parameters.has(u"category"_s)) {
            const ProjectCategory* wanted = category(parameters, u"category"_s);
            projects.removeIf(
                [wanted](const Project* project) { return !wanted || project->relatedCategory() != wanted; });
        }
        const SiriObjects objects = siri();
        reply(listResponse(u"projects"_s, converted<Project>(projects, [&](const Project& project) {
                               return objects.project(project);
                           })));
    });
}

void GetProjectsIntentHandler::provideOptions(const QString&, const IntentParameters& parameters,
                                              OptionsReply reply) {
    const bool active = parameters.enumeration(u"archived"_s) == int(SiriProjectArchivedState::active);
    whenReady([this, active, reply] {
        reply(categoryOptions(optionFilter(active ? ProjectState::active : ProjectState::all, active)));
    });
}

QList<ParameterSpec> GetTasksIntentHandler::parameterSpecs() {
    return {{u"category"_s, ParameterKind::object},
            {u"project"_s, ParameterKind::object},
            {u"name"_s, ParameterKind::text},
            {u"type"_s, ParameterKind::enumeration, ResolveRule::alwaysSuccess,
             SiriEnumRange<SiriTaskType>::last},
            {u"completed"_s, ParameterKind::enumeration, ResolveRule::alwaysSuccess,
             SiriEnumRange<SiriTaskCompletedState>::last},
            {u"billing"_s, ParameterKind::enumeration, ResolveRule::alwaysSuccess,
             SiriEnumRange<SiriTaskBillingState>::last},
            {u"dueDate"_s, ParameterKind::boolean, ResolveRule::alwaysSuccess},
            {u"dueDateStart"_s, ParameterKind::date},
            {u"dueDateEnd"_s, ParameterKind::date},
            {u"taskID"_s, ParameterKind::text}};
}

void GetTasksIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        QList<ATask*> tasks;
        if (const std::optional<QString> identifier = parameters.nonEmptyText(u"taskID"_s)) {
            if (ATask* task = fetchTask(*identifier))
                tasks.append(task);
        } else {
            DataModel::TaskSearch search;
            if (parameters.has(u"category"_s))
                search.categoryIDs = {parameters.identifier(u"category"_s).value_or(QString())};
            if (parameters.has(u"project"_s))
                search.projectIDs = {parameters.identifier(u"project"_s).value_or(QString())};
            search.name = parameters.text(u"name"_s);
            switch (SiriTaskCompletedState(parameters.enumeration(u"completed"_s))) {
            case SiriTaskCompletedState::completed:
                search.completion = 2;
                break;
            case SiriTaskCompletedState::notCompleted:
                search.completion = 1;
                break;
            default:
                break;
            }
            if (parameters.boolean(u"dueDate"_s).value_or(false)) {
                search.dueFrom = dayStart(parameters.date(u"dueDateStart"_s));
                search.dueTo = dayEnd(parameters.date(u"dueDateEnd"_s));
            }
            switch (SiriTaskBillingState(parameters.enumeration(u"billing"_s))) {
            case SiriTaskBillingState::billable:
                search.billable = true;
                break;
            case SiriTaskBillingState::notBillable:
                search.billable = false;
                break;
            default:
                break;
            }
            search.type = TaskType(parameters.enumeration(u"type"_s));
            tasks = model().searchTasks(search);
            tasks.removeIf([](const ATask* task) { return !isLive(task); });
        }
        const SiriObjects objects = siri();
        reply(listResponse(u"tasks"_s,
                           converted<ATask>(tasks, [&](const ATask& task) { return objects.task(task); })));
    });
}

QStringList GetTasksIntentHandler::optionParameters() const {
    return {u"category"_s, u"project"_s};
}

void GetTasksIntentHandler::provideOptions(const QString& parameter, const IntentParameters& parameters,
                                           OptionsReply reply) {
    const bool open = parameters.enumeration(u"completed"_s) == int(SiriTaskCompletedState::notCompleted);
    whenReady([this, parameter, parameters, open, reply] {
        const DataFilter filter = optionFilter(open ? ProjectState::active : ProjectState::all, open);
        if (parameter == u"category"_s) {
            reply(categoryOptions(filter));
            return;
        }
        const std::optional<QString> category = parameters.identifier(u"category"_s);
        reply(projectOptions(category ? QStringList{*category} : QStringList(), filter));
    });
}

QList<ParameterSpec> GetTimeEntriesIntentHandler::parameterSpecs() {
    return {{u"category"_s, ParameterKind::object},
            {u"project"_s, ParameterKind::object},
            {u"task"_s, ParameterKind::object},
            {u"from"_s, ParameterKind::date},
            {u"to"_s, ParameterKind::date},
            {u"billingState"_s, ParameterKind::enumeration, ResolveRule::zeroNeedsValue,
             SiriEnumRange<SiriTimeEntryBillingState>::last},
            {u"note"_s, ParameterKind::text, ResolveRule::alwaysSuccess},
            {u"teamMember"_s, ParameterKind::object},
            {u"timeEntryID"_s, ParameterKind::text}};
}

void GetTimeEntriesIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        QList<ATaskRecord*> records;
        if (const std::optional<QString> identifier = parameters.nonEmptyText(u"timeEntryID"_s)) {
            if (ATaskRecord* record = fetchRecord(*identifier))
                records.append(record);
        } else {
            DataModel::RecordQuery query;
            // The first scope given that exists; scopes given that all name nothing find nothing.
            AData* scope = task(parameters, u"task"_s);
            if (!scope)
                scope = project(parameters, u"project"_s);
            if (!scope)
                scope = category(parameters, u"category"_s);
            const bool scopeGiven =
                parameters.has(u"task"_s) || parameters.has(u"project"_s) || parameters.has(u"category"_s);
            if (scope)
                query.parents = {scope};
            if (parameters.has(u"teamMember"_s))
                query.userID = parameters.identifier(u"teamMember"_s).value_or(QString());
            query.searchTerm = parameters.nonEmptyText(u"note"_s);
            switch (SiriTimeEntryBillingState(parameters.enumeration(u"billingState"_s))) {
            case SiriTimeEntryBillingState::billable:
                query.billable = true;
                break;
            case SiriTimeEntryBillingState::notBillable:
                query.billable = false;
                break;
            case SiriTimeEntryBillingState::billed:
                query.billingState = TaskRecordBillingState::billed;
                query.billable = true;
                break;
            case SiriTimeEntryBillingState::unbilled:
                query.billingState = TaskRecordBillingState::unbilled;
                query.billable = true;
                break;
            case SiriTimeEntryBillingState::paid:
                query.billingState = TaskRecordBillingState::paid;
                query.billable = true;
                break;
            case SiriTimeEntryBillingState::unknown:
            case SiriTimeEntryBillingState::all:
                break;
            }
            query.from = dayStart(parameters.date(u"from"_s)).value_or(Clock::now());
            query.to = dayEnd(parameters.date(u"to"_s)).value_or(Clock::now());
            if (scope || !scopeGiven)
                records = model().records(query);
        }
        const SiriObjects objects = siri();
        reply(listResponse(u"timeEntries"_s, converted<ATaskRecord>(records, [&](const ATaskRecord& record) {
                               return objects.timeEntry(record);
                           })));
    });
}

void GetTimeEntriesIntentHandler::resolve(const QString& parameter, const IntentParameters& parameters,
                                          ResolveReply reply) {
    if (parameter == u"project"_s && parameters.has(u"task"_s)) {
        resolveProjectOfTask(parameters, IntentResolution::needsValue(), std::move(reply));
        return;
    }
    IntentHandler::resolve(parameter, parameters, std::move(reply));
}

QStringList GetTimeEntriesIntentHandler::optionParameters() const {
    return {u"category"_s, u"project"_s, u"task"_s, u"teamMember"_s};
}

void GetTimeEntriesIntentHandler::provideOptions(const QString& parameter, const IntentParameters& parameters,
                                                 OptionsReply reply) {
    if (parameter == u"task"_s && !parameters.identifier(u"project"_s)) {
        reply({});
        return;
    }
    std::weak_ptr<IntentHandler> weak = weak_from_this();
    whenReady([this, weak, parameter, parameters, reply] {
        const DataFilter& filter = DataFilter::unfiltered();
        if (parameter == u"category"_s) {
            reply(categoryOptions(filter));
        } else if (parameter == u"project"_s) {
            const std::optional<QString> category = parameters.identifier(u"category"_s);
            reply(projectOptions(category ? QStringList{*category} : QStringList(), filter));
        } else if (parameter == u"task"_s) {
            reply(taskOptions({*parameters.identifier(u"project"_s)}, filter));
        } else {
            world().membersModel().refresh(false, [weak, reply](const QList<TeamMember>& members) {
                if (!weak.lock())
                    return;
                QVariantList options;
                for (const TeamMember& member : members)
                    options.append(SiriObjects::teamMember(member));
                reply(options);
            });
        }
    });
}

QList<ParameterSpec> GetCategoriesIntentHandler::parameterSpecs() {
    return {{u"name"_s, ParameterKind::text},
            {u"archived"_s, ParameterKind::enumeration, ResolveRule::alwaysSuccess,
             SiriEnumRange<SiriProjectArchivedState>::last},
            {u"categoryID"_s, ParameterKind::text}};
}

void GetCategoriesIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        QList<ProjectCategory*> categories;
        if (const std::optional<QString> identifier = parameters.nonEmptyText(u"categoryID"_s)) {
            if (ProjectCategory* category = fetchCategory(*identifier))
                categories.append(category);
        } else {
            DataFilter filter;
            filter.searchTerm = parameters.text(u"name"_s).value_or(QString());
            filter.projectState =
                projectState(SiriProjectArchivedState(parameters.enumeration(u"archived"_s)));
            categories = model().categories(filter);
        }
        const SiriObjects objects = siri();
        reply(listResponse(u"categories"_s,
                           converted<ProjectCategory>(categories, [&](const ProjectCategory& category) {
                               return objects.category(category);
                           })));
    });
}

QList<ParameterSpec> GetTeamMembersIntentHandler::parameterSpecs() {
    return {{u"name"_s, ParameterKind::text}, {u"email"_s, ParameterKind::text}};
}

void GetTeamMembersIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    std::weak_ptr<IntentHandler> weak = weak_from_this();
    whenReady([this, weak, parameters, reply] {
        world().membersModel().refresh(false, [weak, parameters, reply](const QList<TeamMember>& members) {
            if (!weak.lock())
                return;
            const QString email = parameters.text(u"email"_s).value_or(QString()).toLower();
            const QString name = parameters.text(u"name"_s).value_or(QString()).toLower();
            QVariantList list;
            for (const TeamMember& member : members) {
                const bool kept = !email.isEmpty()  ? member.email().toLower().contains(email)
                                  : !name.isEmpty() ? member.name().toLower().contains(name)
                                                    : true;
                if (kept)
                    list.append(SiriObjects::teamMember(member));
            }
            reply(listResponse(u"teamMembers"_s, list));
        });
    });
}
