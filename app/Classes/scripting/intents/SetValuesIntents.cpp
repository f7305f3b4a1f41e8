#include "app/Classes/scripting/intents/SetValuesIntents.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/FieldBounds.h"
#include "app/Classes/shell/World.h"

using namespace Qt::StringLiterals;

namespace {

QVariant payload(ManagedObject* object) {
    return QVariant::fromValue(object);
}

// Why a change was refused; none when it was made.
using Refusal = std::optional<QString>;

const QString kNotAllowed = u"You may not change this object."_s;

// The window's rules: completing, reopening and archiving have their own, so that a completed
// object, which can no longer be edited, can still be reopened.
bool mayChange(const ManagedObject* object, bool completion) {
    return completion ? AccessRights::canChangeCompletion(object) : AccessRights::canEdit(object);
}

Refusal noDetail() {
    return u"Say which value to change."_s;
}

Refusal missing(const QString& parameter) {
    return QStringLiteral("The value of \"%1\" is missing.").arg(parameter);
}

// Writes a text parameter; a missing one is refused.
Refusal setText(ManagedObject* object, const QString& key, const IntentParameters& parameters,
                const QString& parameter) {
    const std::optional<QString> text = parameters.text(parameter);
    if (!text)
        return missing(parameter);
    object->setValue(key, *text);
    return std::nullopt;
}

// Writes a date parameter; an empty one clears the date, a missing one is refused.
Refusal setDate(ManagedObject* object, const QString& key, const IntentParameters& parameters,
                const QString& parameter) {
    const std::optional<QDateTime> date = parameters.date(parameter);
    if (!date)
        return missing(parameter);
    object->setValue(key, date->isValid() ? QVariant(*date) : QVariant());
    return std::nullopt;
}

// Completes or reopens; a missing value is refused.
Refusal setCompleted(AData* object, const IntentParameters& parameters, const QString& parameter) {
    const std::optional<bool> completed = parameters.boolean(parameter);
    if (!completed)
        return missing(parameter);
    object->setCompleted(*completed);
    return std::nullopt;
}

Refusal setNumber(ManagedObject* object, const QString& key, const IntentParameters& parameters,
                  const QString& parameter) {
    const std::optional<double> number = parameters.number(parameter);
    if (!number)
        return missing(parameter);
    if (const QString error = FieldBounds::check(key, *number, parameter); !error.isEmpty())
        return error;
    object->setValue(key, *number);
    return std::nullopt;
}

Refusal setRoundingMinutes(ManagedObject* object, const IntentParameters& parameters) {
    const std::optional<qint64> minutes = parameters.integer(u"roundingMinutes"_s);
    if (!minutes)
        return missing(u"roundingMinutes"_s);
    if (const QString error =
            FieldBounds::check(u"roundingMinutes"_s, double(*minutes), u"roundingMinutes"_s);
        !error.isEmpty())
        return error;
    object->setValue(u"roundingMinutes"_s, *minutes);
    return std::nullopt;
}

Refusal setRoundingMethod(ManagedObject* object, const IntentParameters& parameters) {
    const std::optional<int> stored =
        storedRoundingMethod(SiriRoundingMethod(parameters.enumeration(u"roundingMethod"_s)));
    if (!stored)
        return missing(u"roundingMethod"_s);
    object->setValue(u"roundingMethod"_s, *stored);
    return std::nullopt;
}

} // namespace

QList<ParameterSpec> SetCategoryValuesIntentHandler::parameterSpecs() {
    return {{u"category"_s, ParameterKind::object},
            {u"detail"_s, ParameterKind::enumeration, ResolveRule::zeroNeedsValue,
             SiriEnumRange<SiriCategoryDetail>::last},
            {u"name"_s, ParameterKind::text, ResolveRule::successOrNeedsValue},
            {u"archived"_s, ParameterKind::boolean, ResolveRule::successOrNeedsValue},
            {u"categoryID"_s, ParameterKind::text}};
}

void SetCategoryValuesIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        ProjectCategory* category = categoryByIDOrObject(parameters, u"categoryID"_s, u"category"_s);
        if (!category) {
            reply(IntentResponse::failure(u"No such category."_s));
            return;
        }
        const int detail = parameters.enumeration(u"detail"_s);
        if (!mayChange(category, SiriCategoryDetail(detail) == SiriCategoryDetail::archived)) {
            reply(IntentResponse::failure(kNotAllowed));
            return;
        }
        Refusal refusal;
        switch (SiriCategoryDetail(detail)) {
        case SiriCategoryDetail::archived:
            refusal = setCompleted(category, parameters, u"archived"_s);
            break;
        case SiriCategoryDetail::name:
            refusal = setText(category, u"name"_s, parameters, u"name"_s);
            break;
        case SiriCategoryDetail::unknown:
            refusal = noDetail();
            break;
        }
        if (refusal) {
            reply(IntentResponse::failure(*refusal));
            return;
        }
        model().applySortOrder();
        saveAndReply(reply, [this, category, detail] {
            model().performAction(DataModel::Event::projectsTasksChanged, payload(category));
            return IntentResponse::success(
                {{u"detail"_s, detail}, {u"category"_s, siri().category(*category)}});
        });
    });
}

void SetCategoryValuesIntentHandler::provideOptions(const QString&, const IntentParameters&,
                                                    OptionsReply reply) {
    whenReady([this, reply] { reply(categoryOptions(optionFilter(ProjectState::active, true))); });
}

QList<ParameterSpec> SetProjectValuesIntentHandler::parameterSpecs() {
    return {{u"project"_s, ParameterKind::object},
            {u"detail"_s, ParameterKind::enumeration, ResolveRule::zeroNeedsValue,
             SiriEnumRange<SiriProjectDetail>::last},
            {u"archived"_s, ParameterKind::boolean, ResolveRule::successOrNeedsValue},
            {u"name"_s, ParameterKind::text, ResolveRule::successOrNeedsValue},
            {u"startDate"_s, ParameterKind::dateOrNone},
            {u"dueDate"_s, ParameterKind::dateOrNone},
            {u"category"_s, ParameterKind::object, ResolveRule::successOrNeedsValue},
            {u"plannedDuration"_s, ParameterKind::number, ResolveRule::successOrNeedsValue},
            {u"plannedBudget"_s, ParameterKind::number, ResolveRule::successOrNeedsValue},
            {u"note"_s, ParameterKind::text, ResolveRule::successOrNeedsValue},
            {u"roundingMethod"_s, ParameterKind::enumeration, ResolveRule::zeroNotRequired,
             SiriEnumRange<SiriRoundingMethod>::last},
            {u"roundingMinutes"_s, ParameterKind::integer},
            {u"hourlyRate"_s, ParameterKind::number},
            {u"projectID"_s, ParameterKind::text}};
}

void SetProjectValuesIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        Project* project = projectByIDOrObject(parameters, u"projectID"_s, u"project"_s);
        if (!project) {
            reply(IntentResponse::failure(u"No such project."_s));
            return;
        }
        const int detail = parameters.enumeration(u"detail"_s);
        if (!mayChange(project, SiriProjectDetail(detail) == SiriProjectDetail::archived)) {
            reply(IntentResponse::failure(kNotAllowed));
            return;
        }
        Refusal refusal;
        switch (SiriProjectDetail(detail)) {
        case SiriProjectDetail::name:
            refusal = setText(project, u"name"_s, parameters, u"name"_s);
            break;
        case SiriProjectDetail::archived:
            refusal = setCompleted(project, parameters, u"archived"_s);
            break;
        case SiriProjectDetail::dueDate:
            refusal = setDate(project, u"dueDate"_s, parameters, u"dueDate"_s);
            break;
        case SiriProjectDetail::startDate:
            refusal = setDate(project, u"startDate"_s, parameters, u"startDate"_s);
            break;
        case SiriProjectDetail::note:
            refusal = setText(project, u"note"_s, parameters, u"note"_s);
            break;
        case SiriProjectDetail::category: {
            if (!parameters.has(u"category"_s)) {
                refusal = missing(u"category"_s);
                break;
            }
            // An identifier that is empty or names no category takes the project out of its
            // category.
            const std::optional<QString> identifier = parameters.identifier(u"category"_s);
            ProjectCategory* category =
                identifier && !identifier->isEmpty() ? fetchCategory(*identifier) : nullptr;
            if (category && (category->source() != project->source() || !AccessRights::canEdit(category)))
                refusal = u"The project cannot move into that category."_s;
            else
                project->setToOne(u"relatedCategory"_s, category);
            break;
        }
        case SiriProjectDetail::plannedDuration:
            refusal = setNumber(project, u"plannedDuration"_s, parameters, u"plannedDuration"_s);
            break;
        case SiriProjectDetail::plannedBudget:
            refusal = setNumber(project, u"plannedBudget"_s, parameters, u"plannedBudget"_s);
            break;
        case SiriProjectDetail::roundingMethod:
            refusal = setRoundingMethod(project, parameters);
            break;
        case SiriProjectDetail::roundingMinutes:
            refusal = setRoundingMinutes(project, parameters);
            break;
        case SiriProjectDetail::hourlyRate:
            refusal = setNumber(project, u"defaultHourlyRate"_s, parameters, u"hourlyRate"_s);
            break;
        case SiriProjectDetail::unknown:
            refusal = noDetail();
            break;
        }
        if (refusal) {
            reply(IntentResponse::failure(*refusal));
            return;
        }
        model().applySortOrder();
        saveAndReply(reply, [this, project, detail] {
            model().performAction(DataModel::Event::projectsTasksChanged, payload(project));
            return IntentResponse::success({{u"detail"_s, detail}, {u"project"_s, siri().project(*project)}});
        });
    });
}

QStringList SetProjectValuesIntentHandler::optionParameters() const {
    return {u"project"_s, u"category"_s};
}

void SetProjectValuesIntentHandler::provideOptions(const QString& parameter,
                                                   const IntentParameters& parameters, OptionsReply reply) {
    whenReady([this, parameter, parameters, reply] {
        if (parameter == u"project"_s) {
            reply(projectOptions({}, optionFilter(ProjectState::all, true)));
            return;
        }
        const Project* owner = project(parameters, u"project"_s);
        if (!owner) {
            reply({});
            return;
        }
        DataFilter filter = optionFilter(ProjectState::active, true);
        filter.sourceType = owner->source() == 1 ? SourceType::team : SourceType::local;
        reply(categoryOptions(filter));
    });
}

QList<ParameterSpec> SetTaskValuesIntentHandler::parameterSpecs() {
    return {{u"project"_s, ParameterKind::object},
            {u"task"_s, ParameterKind::object},
            {u"detail"_s, ParameterKind::enumeration, ResolveRule::zeroNeedsValue,
             SiriEnumRange<SiriTaskDetail>::last},
            {u"name"_s, ParameterKind::text, ResolveRule::successOrNeedsValue},
            {u"completed"_s, ParameterKind::boolean, ResolveRule::successOrNeedsValue},
            {u"startDate"_s, ParameterKind::dateOrNone},
            {u"dueDate"_s, ParameterKind::dateOrNone},
            {u"plannedDuration"_s, ParameterKind::number, ResolveRule::successOrNeedsValue},
            {u"plannedBudget"_s, ParameterKind::number, ResolveRule::successOrNeedsValue},
            {u"billable"_s, ParameterKind::boolean, ResolveRule::successOrNeedsValue},
            {u"hourlyRate"_s, ParameterKind::number, ResolveRule::successOrNeedsValue},
            {u"roundingMethod"_s, ParameterKind::enumeration, ResolveRule::zeroNeedsValue,
             SiriEnumRange<SiriRoundingMethod>::last},
            {u"roundingMinutes"_s, ParameterKind::integer, ResolveRule::successOrNeedsValue},
            {u"note"_s, ParameterKind::text, ResolveRule::successOrNeedsValue},
            {u"price"_s, ParameterKind::number, ResolveRule::successOrNeedsValue},
            {u"quantity"_s, ParameterKind::number, ResolveRule::successOrNeedsValue},
            {u"kilometerRate"_s, ParameterKind::number, ResolveRule::successOrNeedsValue},
            {u"taskID"_s, ParameterKind::text}};
}

void SetTaskValuesIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        ATask* task = taskByIDOrObject(parameters, u"taskID"_s, u"task"_s);
        if (!task) {
            reply(IntentResponse::failure(u"No such task."_s));
            return;
        }
        const int detail = parameters.enumeration(u"detail"_s);
        if (!mayChange(task, SiriTaskDetail(detail) == SiriTaskDetail::completed)) {
            reply(IntentResponse::failure(kNotAllowed));
            return;
        }
        const bool timed = dynamic_cast<TimedTask*>(task);
        const bool item = dynamic_cast<FixedRateSubTask*>(task);
        const bool mileage = dynamic_cast<MileageTask*>(task);
        const Refusal wrongKind = u"This value does not belong to this kind of task."_s;
        Refusal refusal;
        switch (SiriTaskDetail(detail)) {
        case SiriTaskDetail::name:
            refusal = setText(task, u"name"_s, parameters, u"name"_s);
            break;
        case SiriTaskDetail::completed:
            refusal = setCompleted(task, parameters, u"completed"_s);
            break;
        case SiriTaskDetail::dueDate:
            refusal = setDate(task, u"dueDate"_s, parameters, u"dueDate"_s);
            break;
        case SiriTaskDetail::startDate:
            refusal = setDate(task, u"startDate"_s, parameters, u"startDate"_s);
            break;
        case SiriTaskDetail::hourlyRate:
            refusal = timed ? setNumber(task, u"hourlyRate"_s, parameters, u"hourlyRate"_s) : wrongKind;
            break;
        case SiriTaskDetail::plannedDuration:
            refusal =
                timed ? setNumber(task, u"plannedDuration"_s, parameters, u"plannedDuration"_s) : wrongKind;
            break;
        case SiriTaskDetail::plannedBudget: {
            // The budget becomes the time it pays at the task's rate.
            const std::optional<double> budget = parameters.number(u"plannedBudget"_s);
            const std::optional<double> rate = task->optionalValue<double>(u"hourlyRate"_s);
            if (!timed)
                refusal = wrongKind;
            else if (!budget)
                refusal = missing(u"plannedBudget"_s);
            else if (!rate || *rate == 0)
                refusal = u"A budget needs an hourly rate other than 0 on the task."_s;
            else if (const QString error =
                         FieldBounds::check(u"plannedBudget"_s, *budget, u"plannedBudget"_s);
                     !error.isEmpty())
                refusal = error;
            else if (!FieldBounds::check(u"plannedDuration"_s, *budget / *rate * 3600.0, {}).isEmpty())
                refusal =
                    u"At the task's hourly rate the budget comes to a longer planned duration than a task holds."_s;
            else
                task->setValue(u"plannedDuration"_s, *budget / *rate * 3600.0);
            break;
        }
        case SiriTaskDetail::billable: {
            const std::optional<bool> billable = parameters.boolean(u"billable"_s);
            if (billable)
                task->setValue(u"billable"_s, *billable);
            else
                refusal = missing(u"billable"_s);
            break;
        }
        case SiriTaskDetail::roundingMethod:
            refusal = timed ? setRoundingMethod(task, parameters) : wrongKind;
            break;
        case SiriTaskDetail::roundingMinutes:
            refusal = timed ? setRoundingMinutes(task, parameters) : wrongKind;
            break;
        case SiriTaskDetail::note:
            refusal = setText(task, u"note"_s, parameters, u"note"_s);
            break;
        case SiriTaskDetail::price:
            refusal = item ? setNumber(task, u"fixedRate"_s, parameters, u"price"_s) : wrongKind;
            break;
        case SiriTaskDetail::quantity:
            refusal = item ? setNumber(task, u"quantity"_s, parameters, u"quantity"_s) : wrongKind;
            break;
        case SiriTaskDetail::kilometerRate:
            refusal =
                mileage ? setNumber(task, u"kilometerRate"_s, parameters, u"kilometerRate"_s) : wrongKind;
            break;
        case SiriTaskDetail::unknown:
            refusal = noDetail();
            break;
        }
        if (refusal) {
            reply(IntentResponse::failure(*refusal));
            return;
        }
        model().applySortOrder();
        saveAndReply(reply, [this, task, detail] {
            model().performAction(DataModel::Event::projectsTasksChanged, payload(task));
            return IntentResponse::success({{u"detail"_s, detail}, {u"task"_s, siri().task(*task)}});
        });
    });
}

void SetTaskValuesIntentHandler::resolve(const QString& parameter, const IntentParameters& parameters,
                                         ResolveReply reply) {
    if (parameter == u"project"_s && parameters.has(u"task"_s)) {
        resolveProjectOfTask(parameters, IntentResolution::notRequired(), std::move(reply));
        return;
    }
    IntentHandler::resolve(parameter, parameters, std::move(reply));
}

QStringList SetTaskValuesIntentHandler::optionParameters() const {
    return {u"task"_s, u"project"_s};
}

void SetTaskValuesIntentHandler::provideOptions(const QString& parameter, const IntentParameters& parameters,
                                                OptionsReply reply) {
    if (parameter == u"task"_s && !parameters.identifier(u"project"_s)) {
        reply({});
        return;
    }
    whenReady([this, parameter, parameters, reply] {
        const DataFilter& filter = DataFilter::unfiltered();
        if (parameter == u"task"_s)
            reply(taskOptions({*parameters.identifier(u"project"_s)}, filter));
        else
            reply(projectOptions({}, filter));
    });
}
