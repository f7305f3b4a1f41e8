#include "app/Classes/scripting/intents/AddIntents.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/shell/World.h"

using namespace Qt::StringLiterals;

namespace {

TaskType taskType(int raw) {
    switch (SiriTaskType(raw)) {
    case SiriTaskType::mileage:
        return TaskType::mileage;
    case SiriTaskType::fixedRate:
        return TaskType::fixedRate;
    case SiriTaskType::unknown:
    case SiriTaskType::timed:
        break;
    }
    return TaskType::timed;
}

SourceType defaultSource(const World& world) {
    const std::optional<TeamMember>& member = world.teamSession().member();
    return member && member->role() == TeamMember::Role::admin ? SourceType::team : SourceType::local;
}

QVariant payload(ManagedObject* object) {
    return QVariant::fromValue(object);
}

const QString kNotAllowed = u"You may not change this object."_s;

} // namespace

QList<ParameterSpec> AddTaskIntentHandler::parameterSpecs() {
    return {{u"category"_s, ParameterKind::object},
            {u"project"_s, ParameterKind::object},
            {u"task"_s, ParameterKind::object},
            {u"name"_s, ParameterKind::text, ResolveRule::nonEmptyOrNeedsValue},
            {u"type"_s, ParameterKind::enumeration, ResolveRule::zeroNeedsValue,
             SiriEnumRange<SiriTaskType>::last},
            {u"expenseGroupName"_s, ParameterKind::text},
            {u"projectID"_s, ParameterKind::text}};
}

void AddTaskIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    // As for projects and categories: an empty name is a name, none is a mistake.
    if (!parameters.has(u"name"_s)) {
        reply(IntentResponse::failure(u"The name is missing."_s));
        return;
    }
    whenReady([this, parameters, reply] {
        Project* project = projectByIDOrObject(parameters, u"projectID"_s, u"project"_s);
        if (!project) {
            reply(IntentResponse::failure(u"No such project."_s));
            return;
        }
        const int rawType = parameters.enumeration(u"type"_s);
        const TaskType type = taskType(rawType);
        ATask* parent = task(parameters, u"task"_s);
        // A sub-task's parent is a task: a third level would belong to no project.
        if (parent && parent->relatedTask()) {
            reply(IntentResponse::failure(u"A sub-task takes no sub-tasks."_s));
            return;
        }
        if (parent ? !AccessRights::canAddSubtask(parent) : !AccessRights::canEdit(project)) {
            reply(IntentResponse::failure(kNotAllowed));
            return;
        }
        ATask* created = nullptr;
        if (parent) {
            auto* timedParent = dynamic_cast<TimedTask*>(parent);
            auto* groupParent = dynamic_cast<FixedRateTask*>(parent);
            if (type == TaskType::timed && timedParent)
                created = model().createTimedSubTask(timedParent, QString());
            else if (type == TaskType::fixedRate && groupParent && !dynamic_cast<FixedRateSubTask*>(parent))
                created = model().createFixedRateSubTask(groupParent, QString());
            if (!created) {
                reply(IntentResponse::failure(u"A task of this kind cannot be added below that task."_s));
                return;
            }
        } else if (type == TaskType::fixedRate && parameters.has(u"expenseGroupName"_s)) {
            auto* group = static_cast<FixedRateTask*>(model().createTask(project, TaskType::fixedRate));
            group->setValue(u"name"_s, *parameters.text(u"expenseGroupName"_s));
            created = model().createFixedRateSubTask(group, QString());
        } else {
            created = model().createTask(project, type);
        }
        created->setValue(u"name"_s, *parameters.text(u"name"_s));
        model().applySortOrder();
        saveAndReply(reply, [this, created] {
            model().performAction(DataModel::Event::projectsTasksChanged, payload(created));
            return IntentResponse::success({{u"task"_s, siri().task(*created)}});
        });
    });
}

QStringList AddTaskIntentHandler::optionParameters() const {
    return {u"category"_s, u"project"_s, u"task"_s};
}

void AddTaskIntentHandler::provideOptions(const QString& parameter, const IntentParameters& parameters,
                                          OptionsReply reply) {
    const int type = parameters.enumeration(u"type"_s);
    if (parameter == u"task"_s &&
        (!parameters.identifier(u"project"_s) || type == int(SiriTaskType::mileage))) {
        reply({});
        return;
    }
    whenReady([this, parameter, parameters, type, reply] {
        if (parameter == u"category"_s) {
            reply(categoryOptions(optionFilter(ProjectState::active, true)));
        } else if (parameter == u"project"_s) {
            const std::optional<QString> category = parameters.identifier(u"category"_s);
            reply(projectOptions(category ? QStringList{*category} : QStringList(),
                                 optionFilter(ProjectState::active, true)));
        } else {
            // Parents only: sub-tasks take no sub-tasks.
            reply(taskOptions({*parameters.identifier(u"project"_s)},
                              optionFilter(ProjectState::active, true, taskType(type)), false));
        }
    });
}

QList<ParameterSpec> AddProjectIntentHandler::parameterSpecs() {
    return {{u"name"_s, ParameterKind::text, ResolveRule::nonEmptyOrNeedsValue},
            {u"category"_s, ParameterKind::object},
            {u"categoryID"_s, ParameterKind::text},
            {u"searchTerm"_s, ParameterKind::text}};
}

void AddProjectIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    const std::optional<QString> name = parameters.text(u"name"_s);
    if (!name) {
        reply(IntentResponse::failure(u"The name is missing."_s));
        return;
    }
    whenReady([this, parameters, name, reply] {
        ProjectCategory* category = categoryByIDOrObject(parameters, u"categoryID"_s, u"category"_s);
        if (category && !AccessRights::canEdit(category)) {
            reply(IntentResponse::failure(kNotAllowed));
            return;
        }
        const SourceType source = category ? (category->source() == 1 ? SourceType::team : SourceType::local)
                                           : defaultSource(world());
        Project* project = model().createProject(source);
        project->setValue(u"name"_s, *name);
        project->setToOne(u"relatedCategory"_s, category);
        if (category)
            project->setValue(u"color"_s, category->value(u"color"_s));
        model().applySortOrder();
        saveAndReply(reply, [this, project] {
            model().performAction(DataModel::Event::projectsTasksChanged, payload(project));
            return IntentResponse::success({{u"project"_s, siri().project(*project)}});
        });
    });
}

void AddProjectIntentHandler::provideOptions(const QString&, const IntentParameters& parameters,
                                             OptionsReply reply) {
    DataFilter filter = optionFilter(ProjectState::all, true);
    filter.searchTerm = parameters.text(u"searchTerm"_s).value_or(QString());
    whenReady([this, filter, reply] { reply(categoryOptions(filter)); });
}

QList<ParameterSpec> AddCategoryIntentHandler::parameterSpecs() {
    return {{u"name"_s, ParameterKind::text, ResolveRule::nonEmptyOrNeedsValue}};
}

void AddCategoryIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    const std::optional<QString> name = parameters.text(u"name"_s);
    if (!name) {
        reply(IntentResponse::failure(u"The name is missing."_s));
        return;
    }
    whenReady([this, name, reply] {
        ProjectCategory* category = model().createCategory(*name, defaultSource(world()));
        model().applySortOrder();
        saveAndReply(reply, [this, category] {
            model().performAction(DataModel::Event::projectsTasksChanged, payload(category));
            return IntentResponse::success({{u"category"_s, siri().category(*category)}});
        });
    });
}
