#include "app/Classes/forms/TimedSubTaskForm.h"

#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/TimedSubTask.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDetailActionButton.h"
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

bool hasRecords(const TimedTask* task) {
    return task && !task->toMany(QStringLiteral("records")).isEmpty();
}

} // namespace

struct TimedSubTaskForm::Private {
    TaskFormServices services;
    TimedSubTask* task;
    // Kept to find the sub-task again: it may be deleted while the form is open.
    QString taskID;
    TimedTask* parentTask;
    bool editableAtOpen = true;
    RateUnit unit;
    bool saving = false;
    ShownHourlyRate shownRate{};
    std::shared_ptr<FormElementTextInput> name{};
    std::shared_ptr<FormElementDropDown> tasks{};
    std::shared_ptr<FormElementFromToDatePicker> startAndDueDate{};
    std::shared_ptr<FormElementDurationInput> plannedDuration{};
    std::shared_ptr<FormElementMoneyInput> plannedBudget{};
    std::shared_ptr<FormElementMoneyInput> hourlyRate{};
    std::shared_ptr<FormElementDetailActionButton> hourlyRateLock{};
    std::shared_ptr<FormElementHintText> hasRecordsHint{};
    std::shared_ptr<FormElementButton> convertToTask{};
    std::shared_ptr<FormElementButton> doneButton{};

    DataModel& model() const { return *services.model; }
    ObjectContext& context() const { return *model().coreDataCoordinator().viewContext(); }
    TimedTask* selectedParent() const {
        return static_cast<TimedTask*>(chosenObject(*tasks, context(), TimedTask::entityName()));
    }
    void showHourlyRate(double hourly) { shownRate.show(*hourlyRate, hourly, unit); }
};

TimedSubTaskForm::TimedSubTaskForm(const TaskFormServices& services,
                                   std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                   TimedSubTask* task, TimedTask* parent)
    : Form(localized(task ? QStringLiteral("TimedSubTaskEditTitle")
                          : QStringLiteral("TimedSubTaskAddNewTitle")),
           viewFactory, kWidth, kInputSizeRatio),
      d(new Private{services, task, task ? task->uniqueID() : QString(), parent, true,
                    RateUnit(*Preferences::fetch(*services.model->coreDataCoordinator().viewContext()))}) {
    d->name = viewFactory->textInput();
    d->tasks = viewFactory->dropDown();
    d->startAndDueDate = viewFactory->fromToDatePicker();
    d->plannedDuration = viewFactory->durationInput();
    d->plannedBudget = viewFactory->moneyInput();
    d->hourlyRate = viewFactory->moneyInput();
    d->hasRecordsHint = viewFactory->hintText();
    d->convertToTask = viewFactory->button();
    d->doneButton = viewFactory->button();

    d->editableAtOpen = !task || AccessRights::canEdit(task);
    setEnabled(d->editableAtOpen);
    buildFormElements();
    setupValueHandlers();
    QPointer<TimedSubTaskForm> self(this);
    d->convertToTask->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->convertToTask();
    });
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->save();
    });
}

TimedSubTaskForm::~TimedSubTaskForm() = default;

TimedSubTask* TimedSubTaskForm::task() const {
    return d->task;
}

bool TimedSubTaskForm::isSaving() const {
    return d->saving;
}

void TimedSubTaskForm::buildFormElements() {
    TimedSubTask* task = d->task;
    // Not completed, and local or edited by an administrator: the rights to complete a
    // sub-task let a member complete a team sub-task, not change its rate.
    const bool mayChange = !task || AccessRights::canEditTaskSettings(task);
    const bool customised = task && (task->modifierFlags() & ModifierFlag::hourlyRate) != 0;
    const QString currency = currencyCode(d->context());
    disableIfTeamLoginMissing(*this, task, d->model().teamSession());

    d->name->setLabel(localized(QStringLiteral("TimedTaskNameLabel")));
    d->name->setPlaceholder(localized(QStringLiteral("TimedTaskPlaceholderLabel")));
    d->name->setValue(task ? task->name() : QString());
    add(d->name);

    auto* parent = task ? dynamic_cast<TimedTask*>(task->relatedTask()) : d->parentTask;
    d->tasks->setLabel(localized(QStringLiteral("TimedSubTaskTaskSelectionLabel")));
    addPleaseSelect(*d->tasks);
    setTimedTaskItems(*d->tasks, d->model(), TaskType::timed, parent);
    selectValueOrFirst(*d->tasks, parent ? parent->uniqueID() : QString());
    add(d->tasks);

    const QColor warning = NamedColors::named(QStringLiteral("formWarningColor"));
    d->hasRecordsHint->setValue(localized(QStringLiteral("TimedSubTaskTaskHasAlreadyRecordsHint")));
    d->hasRecordsHint->setTextColor({warning.redF(), warning.greenF(), warning.blueF(), 1.0});
    add(d->hasRecordsHint);

    add(separator(*this, QStringLiteral("TimedTaskRatesAndBudgetSectionLabel")));
    d->hourlyRateLock = lockButton(*this, !(customised && mayChange), mayChange);
    setupRateElement(*d->hourlyRate, d->hourlyRateLock, d->unit, currency);
    std::optional<double> rate =
        task ? task->optionalValue<double>(QStringLiteral("hourlyRate")) : std::nullopt;
    if (!rate && d->parentTask)
        rate = d->parentTask->optionalValue<double>(QStringLiteral("hourlyRate"));
    d->showHourlyRate(rate.value_or(d->model().localPreferences().defaultHourlyRate()));
    add(d->hourlyRate);

    setupPlannedDurationElement(*d->plannedDuration, d->unit, task ? task->plannedDuration() : 0);
    add(d->plannedDuration);

    setupPlannedBudgetElement(*d->plannedBudget, currency);
    d->plannedBudget->setEnabled(mayChange);
    add(d->plannedBudget);

    addStartAndDueDateElements(*this, d->startAndDueDate, task);

    if (task && AccessRights::canEditTaskSettings(task))
        addConvertButton(*this, d->convertToTask, QStringLiteral("ProjectConvertToTask"));

    d->doneButton->setEnabled(task && !task->name().isEmpty());
    addDoneButton(*this, d->doneButton);
}

void TimedSubTaskForm::setupValueHandlers() {
    QPointer<TimedSubTaskForm> self(this);
    d->name->setValueChanged([self](FormElement&) {
        if (self)
            self->updateDoneButton();
    });
    d->tasks->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        self->refreshHourlyRate();
        self->updateRecordsHint();
        self->updateDoneButton();
    });
    d->hourlyRateLock->setValueChanged([self](FormDetailElement&) {
        if (self)
            self->refreshHourlyRate();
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

    updatePlannedValues(*d->plannedDuration);
    updateRecordsHint();
}

void TimedSubTaskForm::updateDoneButton() {
    d->doneButton->setEnabled(nameAndChoiceGiven(*d->name, *d->tasks));
}

void TimedSubTaskForm::refreshHourlyRate() {
    TimedTask* parent = d->selectedParent();
    if (!parent)
        return;
    const bool follows = d->hourlyRateLock->isOn();
    if (follows)
        d->showHourlyRate(parent->optionalValue<double>(QStringLiteral("hourlyRate"))
                              .value_or(d->model().localPreferences().defaultHourlyRate()));
    d->hourlyRate->setEnabled(!follows);
    updatePlannedValues(*d->hourlyRate);
}

void TimedSubTaskForm::updatePlannedValues(const FormElement& changed) {
    couplePlannedValues(changed, *d->hourlyRate, *d->plannedDuration, *d->plannedBudget, d->unit);
}

void TimedSubTaskForm::updateRecordsHint() {
    d->hasRecordsHint->setHidden(!hasRecords(d->selectedParent()));
}

std::optional<QString> TimedSubTaskForm::validationError() const {
    if (const auto negative =
            negativeAmountError({d->hourlyRate.get(), d->plannedDuration.get(), d->plannedBudget.get()}))
        return negative;
    if (!d->task)
        return std::nullopt;
    TimedTask* parent = d->selectedParent();
    if (!parent || isTeam(parent) != isTeam(d->task))
        return localized(QStringLiteral("FormTaskSourceTypesDoNotMatchError"));
    return std::nullopt;
}

std::optional<QString> TimedSubTaskForm::blockingProblem() const {
    if (const auto problem = editedTaskProblem(d->context(), TimedSubTask::entityName(), d->taskID))
        return problem;
    if (choiceVanished(*d->tasks, d->selectedParent()))
        return localized(QStringLiteral("TaskParentVanishedError"));
    return std::nullopt;
}

void TimedSubTaskForm::convertToTask() {
    if (d->task)
        showConversion(*this, d->services, d->task);
}

void TimedSubTaskForm::save() {
    // Done waits for the save that moves the parent's records.
    if (d->saving)
        return;
    if (!readyToWrite(*this, d->editableAtOpen, [this] { return blockingProblem(); }))
        return;
    TimedTask* parent = d->selectedParent();
    if (!parent) {
        performAction(Event::close);
        return;
    }
    d->model().beginUndoGroup(title());
    const bool isNew = !d->task;
    if (isNew) {
        d->task = d->model().createTimedSubTask(parent, FormRequiredText::requiredText(*d->name));
        d->taskID = d->task->uniqueID();
        d->services.track(QStringLiteral("timedSubtask"));
    }
    TimedSubTask* task = d->task;
    // An edited sub-task keeps every value the user left alone exactly as stored.
    auto changed = [isNew](const auto&... elements) { return isNew || (elements.hasChanges() || ...); };
    const bool parentChanged = changed(*d->tasks);
    if (parentChanged)
        task->setToOne(QStringLiteral("relatedTask"), parent);
    if (changed(*d->name))
        task->setValue(QStringLiteral("name"), FormRequiredText::requiredText(*d->name));
    if (changed(*d->startAndDueDate))
        saveStartAndDueDate(*task, *d->startAndDueDate);
    if (changed(*d->plannedDuration, *d->plannedBudget))
        task->setValue(QStringLiteral("plannedDuration"), d->plannedDuration->value());
    if (parentChanged || changed(*d->hourlyRate, *d->hourlyRateLock))
        task->setValue(QStringLiteral("hourlyRate"), d->shownRate.hourly(*d->hourlyRate, d->unit));
    if (changed(*d->hourlyRateLock))
        saveModifierFlag(*task, *d->hourlyRateLock, ModifierFlag::hourlyRate);
    d->model().endUndoGroup();

    if (hasRecords(parent)) {
        saveAndMoveRecords(task);
        return;
    }
    performAction(Event::close, QVariant::fromValue<ManagedObject*>(task));
}

void TimedSubTaskForm::saveAndMoveRecords(TimedSubTask* task) {
    d->saving = true;
    d->doneButton->setShowProgress(true);
    if (cancelButton())
        cancelButton()->setEnabled(false);
    QPointer<TimedSubTaskForm> self(this);
    d->model().coreDataCoordinator().saveContextWithResult(&d->context(), 0, [self, task](bool saved) {
        if (!self)
            return;
        self->d->saving = false;
        self->d->doneButton->setShowProgress(false);
        if (self->cancelButton())
            self->cancelButton()->setEnabled(true);
        // Unsaved, the records stay where they are; Done tries again.
        if (!saved) {
            showWarning(*self, localized(QStringLiteral("TaskSaveFailedError")));
            return;
        }
        self->d->model().migrateRecordsOfTasksWithSubtasks();
        self->performAction(Event::close, QVariant::fromValue<ManagedObject*>(task));
    });
}

FormElementTextInput& TimedSubTaskForm::nameElement() const {
    return *d->name;
}
FormElementDropDown& TimedSubTaskForm::tasksElement() const {
    return *d->tasks;
}
FormElementHintText& TimedSubTaskForm::hasRecordsHintElement() const {
    return *d->hasRecordsHint;
}
FormElementMoneyInput& TimedSubTaskForm::hourlyRateElement() const {
    return *d->hourlyRate;
}
FormElementDetailActionButton& TimedSubTaskForm::hourlyRateLockButton() const {
    return *d->hourlyRateLock;
}
FormElementDurationInput& TimedSubTaskForm::plannedDurationElement() const {
    return *d->plannedDuration;
}
FormElementMoneyInput& TimedSubTaskForm::plannedBudgetElement() const {
    return *d->plannedBudget;
}
FormElementFromToDatePicker& TimedSubTaskForm::startAndDueDateElement() const {
    return *d->startAndDueDate;
}
FormElementButton& TimedSubTaskForm::convertToTaskButton() const {
    return *d->convertToTask;
}
FormElementButton& TimedSubTaskForm::doneButton() const {
    return *d->doneButton;
}
