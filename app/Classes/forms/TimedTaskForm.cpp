#include "app/Classes/forms/TimedTaskForm.h"

#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/RecurringPeriod.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/team/TeamSession.h"

#include "Plinth/Date.h"
#include "Plinth/DateCalendar.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDetailActionButton.h"
#include "Vellum/FormElementDetailInfoButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementMoneyInput.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRequiredText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

using namespace TaskForms;

namespace {

constexpr double kWidth = 420.0;
constexpr double kInputSizeRatio = 0.6;

QVariant optionalInt(const std::optional<qint64>& value) {
    return value ? QVariant(*value) : QVariant();
}

// A rounding value follows the project while its lock is on; without a project it shows the
// value a new task would get, and its lock stays as it is.
void followProject(FormElementDropDown& dropDown, const FormElementDetailActionButton& lock,
                   const Project* project, qint64 inherited) {
    if (!project || lock.isOn())
        dropDown.setSelectedIntValue(inherited);
    if (project)
        dropDown.setEnabled(!lock.isOn());
}

} // namespace

struct TimedTaskForm::Private {
    TaskFormServices services;
    TimedTask* task;
    // Kept to find the task again: it may be deleted while the form is open.
    QString taskID;
    Project* preselectedProject;
    bool editableAtOpen = true;
    bool settingsEditable = true;
    RateUnit unit;
    ShownHourlyRate shownRate{};
    std::shared_ptr<FormElementDropDown> taskType{};
    std::shared_ptr<FormElementTextInput> name{};
    std::shared_ptr<FormElementDropDown> projects{};
    std::shared_ptr<FormElementFromToDatePicker> startAndDueDate{};
    std::shared_ptr<FormElementMoneyInput> hourlyRate{};
    std::shared_ptr<FormElementDetailActionButton> hourlyRateLock{};
    std::shared_ptr<FormElementDurationInput> plannedDuration{};
    std::shared_ptr<FormElementMoneyInput> plannedBudget{};
    std::shared_ptr<FormElementDropDown> recurring{};
    std::shared_ptr<FormElementDropDown> recurringOffset{};
    std::shared_ptr<FormElementHintText> recurringHint{};
    std::shared_ptr<FormElementDropDown> roundingMinutes{};
    std::shared_ptr<FormElementDetailActionButton> roundingMinutesLock{};
    std::shared_ptr<FormElementDropDown> roundingMethod{};
    std::shared_ptr<FormElementDetailActionButton> roundingMethodLock{};
    std::shared_ptr<FormElementCheckBox> billable{};
    std::shared_ptr<FormElementButton> convertToSubtask{};
    std::shared_ptr<FormElementButton> doneButton{};

    DataModel& model() const { return *services.model; }
    ObjectContext& context() const { return *model().coreDataCoordinator().viewContext(); }
    Project* selectedProject() const { return chosenProject(*projects, context()); }
    void showHourlyRate(double hourly) { shownRate.show(*hourlyRate, hourly, unit); }
};

TimedTaskForm::TimedTaskForm(const TaskFormServices& services,
                             std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, TimedTask* task,
                             AData* preselected)
    : Form(localized(task ? QStringLiteral("TimedTaskEditTitle") : QStringLiteral("TimedTaskAddNewTitle")),
           viewFactory, kWidth, kInputSizeRatio),
      d(new Private{services, task, task ? task->uniqueID() : QString(),
                    task ? nullptr : projectOf(preselected), true, true,
                    RateUnit(*Preferences::fetch(*services.model->coreDataCoordinator().viewContext()))}) {
    d->name = viewFactory->textInput();
    d->projects = viewFactory->dropDown();
    d->startAndDueDate = viewFactory->fromToDatePicker();
    d->hourlyRate = viewFactory->moneyInput();
    d->plannedDuration = viewFactory->durationInput();
    d->plannedBudget = viewFactory->moneyInput();
    d->recurring = viewFactory->dropDown();
    d->recurringOffset = viewFactory->dropDown();
    d->recurringHint = viewFactory->hintText();
    d->roundingMinutes = viewFactory->dropDown();
    d->roundingMethod = viewFactory->dropDown();
    d->billable = viewFactory->checkBox();
    d->convertToSubtask = viewFactory->button();
    d->doneButton = viewFactory->button();

    // A new task is the user's to make here; whether the chosen project allows it is checked at Done.
    d->editableAtOpen = !task || AccessRights::canEdit(task);
    setEnabled(d->editableAtOpen);
    setupElements();
    setupValueHandlers();
    QPointer<TimedTaskForm> self(this);
    d->convertToSubtask->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->convertToSubtask();
    });
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->done();
    });
}

TimedTaskForm::~TimedTaskForm() = default;

TimedTask* TimedTaskForm::task() const {
    return d->task;
}

bool TimedTaskForm::settingsEditable() const {
    return d->settingsEditable;
}

void TimedTaskForm::setupElements() {
    TimedTask* task = d->task;
    Project* preselected = d->preselectedProject;
    const qint64 flags = task ? task->modifierFlags() : 0;
    const TeamSession& session = d->model().teamSession();
    d->settingsEditable = !task || !isTeam(task) || isAdmin(session);
    const QString currency = currencyCode(d->context());

    disableIfTeamLoginMissing(*this, task, session);
    if (!task) {
        d->taskType = addTaskTypeElement(*this, d->services, TaskType::timed, preselected);
    }

    d->name->setLabel(localized(QStringLiteral("TimedTaskNameLabel")));
    d->name->setPlaceholder(localized(QStringLiteral("TimedTaskPlaceholderLabel")));
    d->name->setValue(task ? task->name() : QString());
    add(d->name);

    Project* current = task ? task->project() : preselected;
    setupProjectsElement(*d->projects, d->model(), QStringLiteral("Project"), task ? current : nullptr,
                         current);
    add(d->projects);

    add(separator(*this, QStringLiteral("TimedTaskRatesAndBudgetSectionLabel")));
    auto lock = [this, flags](qint64 bit) {
        const bool customised = (flags & bit) != 0 && d->settingsEditable;
        return lockButton(*this, !customised, d->settingsEditable);
    };
    d->hourlyRateLock = lock(ModifierFlag::hourlyRate);
    d->roundingMinutesLock = lock(ModifierFlag::roundingMinutes);
    d->roundingMethodLock = lock(ModifierFlag::roundingMethod);

    setupRateElement(*d->hourlyRate, d->hourlyRateLock, d->unit, currency);
    // A value the task lacks, and every value of a task still to be made, as the data model
    // makes a task in the project.
    const DataModel::NewTimedTaskValues start = d->model().newTimedTaskValues(preselected);
    const std::optional<double> rate =
        task ? task->optionalValue<double>(QStringLiteral("hourlyRate")) : std::nullopt;
    d->showHourlyRate(rate.value_or(start.hourlyRate));
    add(d->hourlyRate);

    setupPlannedDurationElement(*d->plannedDuration, d->unit, task ? task->plannedDuration() : 0);
    add(d->plannedDuration);

    setupPlannedBudgetElement(*d->plannedBudget, currency);
    add(d->plannedBudget);

    auto info = viewFactory()->detailInfoButton();
    info->setInfoText(localized(QStringLiteral("DataRecurringBudgetInfo")));
    d->recurring->setDetailElement(info);
    add(d->recurring);
    add(d->recurringOffset);
    add(d->recurringHint);

    addStartAndDueDateElements(*this, d->startAndDueDate, task);

    add(separator(*this, QStringLiteral("TimedTaskRoundingBillingSectionLabel")));
    auto initial = [task](const QString& key) {
        return task ? task->optionalValue<qint64>(key) : std::nullopt;
    };
    d->roundingMinutes->setLabel(localized(QStringLiteral("TimedTaskRoundingOptionsLabel")));
    setRoundingMinutesItems(*d->roundingMinutes);
    d->roundingMinutes->setSelectedIntValue(
        initial(QStringLiteral("roundingMinutes")).value_or(start.roundingMinutes));
    d->roundingMinutes->setDetailElement(d->roundingMinutesLock);
    d->roundingMinutes->setEnabled(!d->roundingMinutesLock->isOn());
    add(d->roundingMinutes);

    d->roundingMethod->setLabel(localized(QStringLiteral("TimedTaskRoundingMethodLabel")));
    setRoundingMethodItems(*d->roundingMethod);
    d->roundingMethod->setSelectedIntValue(
        initial(QStringLiteral("roundingMethod")).value_or(start.roundingMethod));
    d->roundingMethod->setDetailElement(d->roundingMethodLock);
    d->roundingMethod->setEnabled(!d->roundingMethodLock->isOn());
    add(d->roundingMethod);

    setupBillableElement(*d->billable, QStringLiteral("TimedTaskBillableLabel"),
                         QStringLiteral("TimedTaskBillableOff"), QStringLiteral("TimedTaskBillableOn"),
                         task ? task->boolValue(QStringLiteral("billable")) : start.billable);
    add(d->billable);

    if (task && AccessRights::canEditTaskSettings(task))
        addConvertButton(*this, d->convertToSubtask, QStringLiteral("ProjectConvertToSubtask"));

    // An edited task's name may be empty yet set.
    d->doneButton->setEnabled(task && task->value(QStringLiteral("name")).isValid());
    addDoneButton(*this, d->doneButton);
}

void TimedTaskForm::setupValueHandlers() {
    QPointer<TimedTaskForm> self(this);
    auto handler = [self](void (TimedTaskForm::*action)()) {
        return [self, action](auto&) {
            if (self)
                (self.data()->*action)();
        };
    };
    d->hourlyRateLock->setValueChanged(handler(&TimedTaskForm::updateHourlyRate));
    d->roundingMinutesLock->setValueChanged(handler(&TimedTaskForm::updateRoundingMinutes));
    d->roundingMethodLock->setValueChanged(handler(&TimedTaskForm::updateRoundingMethod));
    d->name->setValueChanged(handler(&TimedTaskForm::updateDoneButton));
    d->projects->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        self->updateDoneButton();
        self->updateHourlyRate();
        self->updateRoundingMinutes();
        self->updateRoundingMethod();
        self->updateRecurringElements();
    });
    d->hourlyRate->setValueChanged([self](FormElement& changed) {
        if (!self)
            return;
        self->d->shownRate.forget();
        self->updatePlannedValues(changed);
    });
    auto coupling = [self](FormElement& changed) {
        if (self)
            self->updatePlannedValues(changed);
    };
    d->plannedDuration->setValueChanged(coupling);
    d->plannedBudget->setValueChanged(coupling);
    d->recurring->setValueChanged(handler(&TimedTaskForm::updateRecurringElements));
    d->recurringOffset->setValueChanged(handler(&TimedTaskForm::updateRecurringElements));

    updatePlannedValues(*d->plannedDuration);
    updateRecurringElements();
}

void TimedTaskForm::updateDoneButton() {
    d->doneButton->setEnabled(nameAndChoiceGiven(*d->name, *d->projects));
}

void TimedTaskForm::updateHourlyRate() {
    Project* project = d->selectedProject();
    const double inherited = d->model().newTimedTaskValues(project).hourlyRate;
    if (!project) {
        d->showHourlyRate(inherited);
        return;
    }
    if (d->hourlyRateLock->isOn())
        d->showHourlyRate(inherited);
    d->hourlyRate->setEnabled(!d->hourlyRateLock->isOn());
    updatePlannedValues(*d->hourlyRate);
}

void TimedTaskForm::updateRoundingMinutes() {
    Project* project = d->selectedProject();
    followProject(*d->roundingMinutes, *d->roundingMinutesLock, project,
                  d->model().newTimedTaskValues(project).roundingMinutes);
}

void TimedTaskForm::updateRoundingMethod() {
    // A project without a method rounds as the per-device default does.
    Project* project = d->selectedProject();
    followProject(*d->roundingMethod, *d->roundingMethodLock, project,
                  d->model().newTimedTaskValues(project).roundingMethod);
}

void TimedTaskForm::updatePlannedValues(const FormElement& changed) {
    couplePlannedValues(changed, *d->hourlyRate, *d->plannedDuration, *d->plannedBudget, d->unit);
}

void TimedTaskForm::updateRecurringElements() {
    Project* project = d->selectedProject();
    if (!project) {
        configureRecurringElements(*d->recurring, *d->recurringOffset, *d->recurringHint, RecurringPeriod(),
                                   false);
        return;
    }
    const qint64 stored = d->task ? d->task->recurringPeriod() : project->recurringPeriod();
    RecurringPeriod period = decodeRecurringPeriod(stored).value_or(RecurringPeriod());
    if (d->recurring->hasChanges() || d->recurringOffset->hasChanges()) {
        const qint64 kind = d->recurring->selectedIntValue().value_or(0);
        qint64 start = d->recurringOffset->selectedIntValue().value_or(0);
        // A week chosen without its first day starts where the user's calendar starts weeks.
        if (kind == 200 && !d->recurringOffset->hasChanges())
            start = Date::calendar().firstWeekday();
        period = decodeRecurringPeriod(kind + start).value_or(RecurringPeriod());
    }
    const bool editable = !project->isRecurring();
    if (!editable)
        period = decodeRecurringPeriod(project->recurringPeriod()).value_or(RecurringPeriod());
    configureRecurringElements(*d->recurring, *d->recurringOffset, *d->recurringHint, period, editable);
}

std::optional<QString> TimedTaskForm::validationError() const {
    if (const auto negative =
            negativeAmountError({d->hourlyRate.get(), d->plannedDuration.get(), d->plannedBudget.get()}))
        return negative;
    return projectChoiceError(d->task, d->selectedProject(), d->model().teamSession());
}

std::optional<QString> TimedTaskForm::blockingProblem() const {
    if (const auto problem = editedTaskProblem(d->context(), TimedTask::entityName(), d->taskID))
        return problem;
    if (choiceVanished(*d->projects, d->selectedProject()))
        return localized(QStringLiteral("TaskProjectVanishedError"));
    return std::nullopt;
}

void TimedTaskForm::convertToSubtask() {
    if (d->task)
        showConversion(*this, d->services, d->task);
}

void TimedTaskForm::done() {
    if (!readyToWrite(*this, d->editableAtOpen, [this] { return blockingProblem(); }))
        return;
    Project* project = d->selectedProject();
    if (!project) {
        performAction(Event::close);
        return;
    }
    d->model().beginUndoGroup(title());
    const bool isNew = !d->task;
    if (isNew) {
        d->task = dynamic_cast<TimedTask*>(d->model().createTask(project, TaskType::timed));
        d->taskID = d->task->uniqueID();
        d->services.track(QStringLiteral("timedTask"));
    }
    TimedTask* task = d->task;
    // An edited task keeps every value the user left alone exactly as stored.
    auto changed = [isNew](const auto&... elements) { return isNew || (elements.hasChanges() || ...); };
    const bool projectChanged = changed(*d->projects);

    if (projectChanged)
        task->setToOne(QStringLiteral("relatedProject"), project);
    if (changed(*d->name))
        task->setValue(QStringLiteral("name"), FormRequiredText::requiredText(*d->name));
    if (changed(*d->startAndDueDate))
        saveStartAndDueDate(*task, *d->startAndDueDate);
    if (changed(*d->plannedDuration, *d->plannedBudget))
        task->setValue(QStringLiteral("plannedDuration"), d->plannedDuration->value());
    if (projectChanged || changed(*d->recurring, *d->recurringOffset) || project->isRecurring())
        task->setValue(QStringLiteral("recurringPeriod"),
                       encodeRecurringPeriod(chosenRecurringPeriod(*d->recurring, *d->recurringOffset)));
    if (projectChanged || changed(*d->hourlyRate, *d->hourlyRateLock))
        task->setValue(QStringLiteral("hourlyRate"), d->shownRate.hourly(*d->hourlyRate, d->unit));
    if (projectChanged || changed(*d->roundingMinutes, *d->roundingMinutesLock))
        task->setValue(QStringLiteral("roundingMinutes"),
                       optionalInt(d->roundingMinutes->selectedIntValue()));
    if (projectChanged || changed(*d->roundingMethod, *d->roundingMethodLock))
        task->setValue(QStringLiteral("roundingMethod"), optionalInt(d->roundingMethod->selectedIntValue()));
    if (changed(*d->billable))
        task->setValue(QStringLiteral("billable"), d->billable->value());

    const std::pair<FormElementDetailActionButton*, qint64> locks[] = {
        {d->hourlyRateLock.get(), ModifierFlag::hourlyRate},
        {d->roundingMethodLock.get(), ModifierFlag::roundingMethod},
        {d->roundingMinutesLock.get(), ModifierFlag::roundingMinutes}};
    for (const auto& [lock, bit] : locks) {
        if (changed(*lock))
            saveModifierFlag(*task, *lock, bit);
    }
    d->model().endUndoGroup();
    performAction(Event::close, QVariant::fromValue<ManagedObject*>(task));
}

FormElementDropDown* TimedTaskForm::taskTypeElement() const {
    return d->taskType.get();
}
FormElementTextInput& TimedTaskForm::nameElement() const {
    return *d->name;
}
FormElementDropDown& TimedTaskForm::projectsElement() const {
    return *d->projects;
}
FormElementMoneyInput& TimedTaskForm::hourlyRateElement() const {
    return *d->hourlyRate;
}
FormElementDetailActionButton& TimedTaskForm::hourlyRateLockButton() const {
    return *d->hourlyRateLock;
}
FormElementDurationInput& TimedTaskForm::plannedDurationElement() const {
    return *d->plannedDuration;
}
FormElementMoneyInput& TimedTaskForm::plannedBudgetElement() const {
    return *d->plannedBudget;
}
FormElementDropDown& TimedTaskForm::recurringElement() const {
    return *d->recurring;
}
FormElementDropDown& TimedTaskForm::recurringOffsetElement() const {
    return *d->recurringOffset;
}
FormElementHintText& TimedTaskForm::recurringHintElement() const {
    return *d->recurringHint;
}
FormElementFromToDatePicker& TimedTaskForm::startAndDueDateElement() const {
    return *d->startAndDueDate;
}
FormElementDropDown& TimedTaskForm::roundingMinutesElement() const {
    return *d->roundingMinutes;
}
FormElementDetailActionButton& TimedTaskForm::roundingMinutesLockButton() const {
    return *d->roundingMinutesLock;
}
FormElementDropDown& TimedTaskForm::roundingMethodElement() const {
    return *d->roundingMethod;
}
FormElementDetailActionButton& TimedTaskForm::roundingMethodLockButton() const {
    return *d->roundingMethodLock;
}
FormElementCheckBox& TimedTaskForm::billableElement() const {
    return *d->billable;
}
FormElementButton& TimedTaskForm::convertToSubtaskButton() const {
    return *d->convertToSubtask;
}
FormElementButton& TimedTaskForm::doneButton() const {
    return *d->doneButton;
}
