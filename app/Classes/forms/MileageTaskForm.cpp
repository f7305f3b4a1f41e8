#include "app/Classes/forms/MileageTaskForm.h"

#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/team/TeamSession.h"

#include "Plinth/LocaleHelpers.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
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

} // namespace

struct MileageTaskForm::Private {
    TaskFormServices services;
    MileageTask* task;
    // Kept to find the task again: it may be deleted while the form is open.
    QString taskID;
    AData* preselected;
    bool editableAtOpen = true;
    std::shared_ptr<FormElementDropDown> taskType{};
    std::shared_ptr<FormElementTextInput> name{};
    std::shared_ptr<FormElementDropDown> projects{};
    std::shared_ptr<FormElementMoneyInput> rate{};
    std::shared_ptr<FormElementMoneyInput> plannedBudget{};
    std::shared_ptr<FormElementCheckBox> billable{};
    std::shared_ptr<FormElementButton> doneButton{};

    DataModel& model() const { return *services.model; }
    ObjectContext& context() const { return *model().coreDataCoordinator().viewContext(); }
    Project* selectedProject() const { return chosenProject(*projects, context()); }
};

MileageTaskForm::MileageTaskForm(const TaskFormServices& services,
                                 std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                 MileageTask* task, AData* preselected)
    : Form(
          localized(task ? QStringLiteral("MileageTaskEditTitle") : QStringLiteral("MileageTaskAddNewTitle")),
          viewFactory, kWidth, kInputSizeRatio),
      d(new Private{services, task, task ? task->uniqueID() : QString(), task ? nullptr : preselected}) {
    d->name = viewFactory->textInput();
    d->projects = viewFactory->dropDown();
    d->rate = viewFactory->moneyInput();
    d->plannedBudget = viewFactory->moneyInput();
    d->billable = viewFactory->checkBox();
    d->doneButton = viewFactory->button();

    d->editableAtOpen = !task || AccessRights::canEdit(task);
    setEnabled(d->editableAtOpen);
    buildFormElements();
    linkDoneButton(d->doneButton, d->name, d->projects);
    QPointer<MileageTaskForm> self(this);
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->save();
    });
}

MileageTaskForm::~MileageTaskForm() = default;

MileageTask* MileageTaskForm::task() const {
    return d->task;
}

void MileageTaskForm::buildFormElements() {
    MileageTask* task = d->task;
    const QString currency = currencyCode(d->context());
    const bool metric = LocaleHelpers::useMetricDistances();
    disableIfTeamLoginMissing(*this, task, d->model().teamSession());
    if (!task) {
        d->taskType = addTaskTypeElement(*this, d->services, TaskType::mileage, d->preselected);
    }

    d->name->setLabel(localized(QStringLiteral("MileageTaskNameLabel")));
    d->name->setPlaceholder(localized(QStringLiteral("MileageTaskPlaceholderLabel")));
    d->name->setValue(task ? task->name() : QString());
    add(d->name);

    Project* current = projectOf(task ? static_cast<AData*>(task) : d->preselected);
    setupProjectsElement(*d->projects, d->model(), QStringLiteral("Project"), current, current);
    add(d->projects);

    add(separator(*this, QStringLiteral("MileageTaskRateAndBillableSectionLabel")));
    d->rate->setLabel(localized(metric ? QStringLiteral("MileageRateMetricLabel")
                                       : QStringLiteral("MileageRateImperialLabel")));
    d->rate->setCurrencyCode(currency);
    // Written also without a rate: the field's first text is in the locale's currency.
    const auto rate = task ? task->optionalValue<double>(QStringLiteral("kilometerRate")) : std::nullopt;
    d->rate->setValue(!rate ? 0.0 : metric ? *rate : *rate * kKilometresPerMile);
    add(d->rate);

    setupPlannedBudgetElement(*d->plannedBudget, currency);
    d->plannedBudget->setValue(task ? task->plannedBudget() : 0);
    add(d->plannedBudget);

    setupBillableElement(*d->billable, QStringLiteral("MileageTaskBillableLabel"),
                         QStringLiteral("MileageTaskBillableOff"), QStringLiteral("MileageTaskBillableOn"),
                         task ? task->boolValue(QStringLiteral("billable")) : true);
    add(d->billable);

    addDoneButton(*this, d->doneButton);
}

std::optional<QString> MileageTaskForm::validationError() const {
    if (const auto negative = negativeAmountError({d->rate.get(), d->plannedBudget.get()}))
        return negative;
    return projectChoiceError(d->task, d->selectedProject(), d->model().teamSession());
}

std::optional<QString> MileageTaskForm::blockingProblem() const {
    if (const auto problem = editedTaskProblem(d->context(), MileageTask::entityName(), d->taskID))
        return problem;
    if (choiceVanished(*d->projects, d->selectedProject()))
        return localized(QStringLiteral("TaskProjectVanishedError"));
    return std::nullopt;
}

void MileageTaskForm::save() {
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
        d->task = dynamic_cast<MileageTask*>(d->model().createTask(project, TaskType::mileage));
        d->taskID = d->task->uniqueID();
        d->services.track(QStringLiteral("mileageTask"));
    }
    MileageTask* task = d->task;
    // An edited task keeps every value the user left alone exactly as stored.
    auto changed = [isNew](const FormElement& element) { return isNew || element.hasChanges(); };
    if (changed(*d->projects))
        task->setToOne(QStringLiteral("relatedProject"), project);
    if (changed(*d->name))
        task->setValue(QStringLiteral("name"), FormRequiredText::requiredText(*d->name));
    if (changed(*d->rate)) {
        const bool metric = LocaleHelpers::useMetricDistances();
        task->setValue(QStringLiteral("kilometerRate"),
                       metric ? d->rate->value() : d->rate->value() / kKilometresPerMile);
    }
    if (changed(*d->plannedBudget))
        task->setValue(QStringLiteral("plannedBudget"), d->plannedBudget->value());
    if (changed(*d->billable))
        task->setValue(QStringLiteral("billable"), d->billable->value());
    d->model().endUndoGroup();
    performAction(Event::close, QVariant::fromValue<ManagedObject*>(task));
}

FormElementDropDown* MileageTaskForm::taskTypeElement() const {
    return d->taskType.get();
}
FormElementTextInput& MileageTaskForm::nameElement() const {
    return *d->name;
}
FormElementDropDown& MileageTaskForm::projectsElement() const {
    return *d->projects;
}
FormElementMoneyInput& MileageTaskForm::rateElement() const {
    return *d->rate;
}
FormElementMoneyInput& MileageTaskForm::plannedBudgetElement() const {
    return *d->plannedBudget;
}
FormElementCheckBox& MileageTaskForm::billableElement() const {
    return *d->billable;
}
FormElementButton& MileageTaskForm::doneButton() const {
    return *d->doneButton;
}
