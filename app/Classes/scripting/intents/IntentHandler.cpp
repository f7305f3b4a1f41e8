#include "app/Classes/scripting/intents/IntentHandler.h"

#include "app/Classes/controls/AnalyticsTracker.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"

IntentResponse IntentResponse::success(QVariantMap values) {
    return {IntentCode::success, std::move(values)};
}

IntentResponse IntentResponse::failure(const QString& message, int code) {
    return {code, {{QStringLiteral("message"), message}}};
}

IntentHandler::IntentHandler(World& world, QList<ParameterSpec> parameters)
    : m_world(world), m_parameters(std::move(parameters)) {}

IntentHandler::~IntentHandler() = default;

DataModel& IntentHandler::model() const {
    return m_world.model();
}

ObjectContext& IntentHandler::context() const {
    return *model().coreDataCoordinator().context();
}

void IntentHandler::whenReady(std::function<void()> body) {
    std::weak_ptr<IntentHandler> weak = weak_from_this();
    m_world.prepare([weak, body = std::move(body)] {
        const std::shared_ptr<IntentHandler> self = weak.lock();
        if (!self)
            return;
        AnalyticsTracker& analytics = self->world().analyticsTracker();
        if (analytics.trackingEnabled())
            analytics.track({QStringLiteral("intent"), self->name()});
        body();
    });
}

void IntentHandler::save(std::function<void(bool saved)> then) {
    std::weak_ptr<IntentHandler> weak = weak_from_this();
    CoreDataCoordinator& coordinator = model().coreDataCoordinator();
    coordinator.saveContextWithResult(&context(), 0, [weak, then = std::move(then)](bool saved) {
        // Held while `then` runs: its answer may drop the last other reference.
        if (const std::shared_ptr<IntentHandler> self = weak.lock())
            then(saved);
    });
}

void IntentHandler::saveAndReply(Reply reply, std::function<IntentResponse()> response) {
    save([reply = std::move(reply), response = std::move(response)](bool saved) {
        reply(saved ? response() : IntentResponse::failure(QStringLiteral("The change could not be saved.")));
    });
}

SiriObjects IntentHandler::siri() const {
    const Preferences* preferences = Preferences::fetch(context());
    const QString currency =
        preferences ? preferences->stringValue(QStringLiteral("currencyCode")) : QString();
    return SiriObjects(currency, m_world.membersModel().members());
}

bool IntentHandler::isLive(const AData* object) {
    if (!object || object->isDeleted() || object->revision() < 0)
        return false;
    if (const auto* task = dynamic_cast<const ATask*>(object)) {
        if (task->relatedTask() && !isLive(task->relatedTask()))
            return false;
        const Project* project = task->project();
        return project && isLive(project);
    }
    return true;
}

bool IntentHandler::isLive(const ATaskRecord* record) {
    return record && !record->isDeleted() && isLive(record->relatedTask());
}

QString IntentHandler::recordTimesError(const std::optional<QDateTime>& start,
                                        const std::optional<QDateTime>& end) {
    if (start && end && *end < *start)
        return QStringLiteral("A record cannot end before it starts.");
    return {};
}

ProjectCategory* IntentHandler::fetchCategory(const QString& identifier) const {
    auto* category = fetch<ProjectCategory>(context(), identifier);
    return isLive(category) ? category : nullptr;
}

Project* IntentHandler::fetchProject(const QString& identifier) const {
    auto* project = fetch<Project>(context(), identifier);
    return isLive(project) ? project : nullptr;
}

ATask* IntentHandler::fetchTask(const QString& identifier) const {
    auto* task = fetch<ATask>(context(), identifier);
    return isLive(task) ? task : nullptr;
}

ATaskRecord* IntentHandler::fetchRecord(const QString& identifier) const {
    auto* record = fetch<ATaskRecord>(context(), identifier);
    return isLive(record) ? record : nullptr;
}

ProjectCategory* IntentHandler::category(const IntentParameters& parameters, const QString& name) const {
    const std::optional<QString> identifier = parameters.identifier(name);
    return identifier ? fetchCategory(*identifier) : nullptr;
}

Project* IntentHandler::project(const IntentParameters& parameters, const QString& name) const {
    const std::optional<QString> identifier = parameters.identifier(name);
    return identifier ? fetchProject(*identifier) : nullptr;
}

ATask* IntentHandler::task(const IntentParameters& parameters, const QString& name) const {
    const std::optional<QString> identifier = parameters.identifier(name);
    return identifier ? fetchTask(*identifier) : nullptr;
}

ATaskRecord* IntentHandler::record(const IntentParameters& parameters, const QString& name) const {
    const std::optional<QString> identifier = parameters.identifier(name);
    return identifier ? fetchRecord(*identifier) : nullptr;
}

ATask* IntentHandler::taskByIDOrObject(const IntentParameters& parameters, const QString& idName,
                                       const QString& objectName) const {
    if (const std::optional<QString> identifier = parameters.nonEmptyText(idName))
        return fetchTask(*identifier);
    return task(parameters, objectName);
}

Project* IntentHandler::projectByIDOrObject(const IntentParameters& parameters, const QString& idName,
                                            const QString& objectName) const {
    if (const std::optional<QString> identifier = parameters.nonEmptyText(idName))
        return fetchProject(*identifier);
    return project(parameters, objectName);
}

ProjectCategory* IntentHandler::categoryByIDOrObject(const IntentParameters& parameters,
                                                     const QString& idName, const QString& objectName) const {
    if (const std::optional<QString> identifier = parameters.nonEmptyText(idName))
        return fetchCategory(*identifier);
    return category(parameters, objectName);
}

ATaskRecord* IntentHandler::recordByIDOrObject(const IntentParameters& parameters, const QString& idName,
                                               const QString& objectName) const {
    if (const std::optional<QString> identifier = parameters.nonEmptyText(idName))
        return fetchRecord(*identifier);
    return record(parameters, objectName);
}

QVariantList IntentHandler::categoryOptions(const DataFilter& filter) const {
    const SiriObjects objects = siri();
    QVariantList options;
    for (const ProjectCategory* category : model().categories(filter))
        options.append(objects.category(*category));
    return options;
}

QVariantList IntentHandler::projectOptions(const QStringList& categoryIDs, const DataFilter& filter) const {
    const SiriObjects objects = siri();
    QVariantList options;
    if (categoryIDs.isEmpty()) {
        for (const Project* project : model().projects(filter, false))
            options.append(objects.project(*project));
        return options;
    }
    for (const QString& identifier : categoryIDs) {
        if (const ProjectCategory* category = fetchCategory(identifier))
            for (const Project* project : category->sortedProjects(filter))
                options.append(objects.project(*project));
    }
    return options;
}

QVariantList IntentHandler::taskOptions(const QStringList& projectIDs, const DataFilter& filter,
                                        bool withSubtasks) const {
    const SiriObjects objects = siri();
    QVariantList options;
    for (const QString& identifier : projectIDs) {
        const Project* project = fetchProject(identifier);
        if (!project)
            continue;
        for (const ATask* task : project->sortedTasks(filter)) {
            if (!isLive(task))
                continue;
            options.append(objects.task(*task));
            if (!withSubtasks)
                continue;
            for (const ATask* subtask : task->sortedSubtasks(filter))
                if (isLive(subtask))
                    options.append(objects.task(*subtask));
        }
    }
    return options;
}

void IntentHandler::resolveProjectOfTask(const IntentParameters& parameters, IntentResolution missing,
                                         ResolveReply reply) {
    whenReady([this, parameters, missing = std::move(missing), reply = std::move(reply)] {
        const ATask* found = task(parameters, QStringLiteral("task"));
        const Project* owner = found ? found->project() : nullptr;
        const Project* project = owner ? fetchProject(owner->uniqueID()) : nullptr;
        reply(project ? IntentResolution::success(siri().project(*project)) : missing);
    });
}

DataFilter IntentHandler::optionFilter(ProjectState state, bool hideCompletedTasks, TaskType taskType) {
    DataFilter filter;
    filter.projectState = state;
    filter.hideCompletedTasks = hideCompletedTasks;
    filter.taskType = taskType;
    return filter;
}

void IntentHandler::resolve(const QString& parameter, const IntentParameters& parameters,
                            ResolveReply reply) {
    const QList<ParameterSpec> specs = this->parameters();
    const auto spec = std::find_if(specs.begin(), specs.end(),
                                   [&](const ParameterSpec& entry) { return entry.name == parameter; });
    if (spec == specs.end()) {
        reply(IntentResolution::notRequired());
        return;
    }
    const bool given = parameters.has(parameter);
    const QVariant value = parameters.value(parameter);
    switch (spec->rule) {
    case ResolveRule::successOrNotRequired:
        reply(given ? IntentResolution::success(value) : IntentResolution::notRequired());
        return;
    case ResolveRule::successOrNeedsValue:
        reply(given ? IntentResolution::success(value) : IntentResolution::needsValue());
        return;
    case ResolveRule::nonEmptyOrNeedsValue:
        reply(parameters.nonEmptyText(parameter) ? IntentResolution::success(value)
                                                 : IntentResolution::needsValue());
        return;
    case ResolveRule::alwaysSuccess:
        if (given)
            reply(IntentResolution::success(value));
        else if (spec->kind == ParameterKind::enumeration)
            reply(IntentResolution::success(0));
        else if (spec->kind == ParameterKind::boolean)
            reply(IntentResolution::success(false));
        else
            reply(IntentResolution::success(QString()));
        return;
    case ResolveRule::zeroNeedsValue:
        reply(parameters.enumeration(parameter) == 0 ? IntentResolution::needsValue()
                                                     : IntentResolution::success(value));
        return;
    case ResolveRule::zeroNotRequired:
        reply(parameters.enumeration(parameter) == 0 ? IntentResolution::notRequired()
                                                     : IntentResolution::success(value));
        return;
    }
}

void IntentHandler::provideOptions(const QString&, const IntentParameters&, OptionsReply reply) {
    reply({});
}
