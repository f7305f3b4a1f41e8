#include "app/Classes/forms/FixedRateTaskForm.h"

#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/FixedRateTask.h"
#include "app/Classes/model/entities/Project.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementMoneyInput.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRequiredText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

using namespace TaskForms;

namespace {

constexpr double kWidth = 420.0;
constexpr double kInputSizeRatio = 0.6;

} // namespace

struct FixedRateTaskForm::Private {
    TaskFormServices services;
    FixedRateTask* task;
    // Kept to find the task again: it may be deleted while the form is open.
    QString taskID;
    bool editableAtOpen = true;
    std::shared_ptr<FormElementTextInput> name{};
    std::shared_ptr<FormElementDropDown> projects{};
    std::shared_ptr<FormElementMoneyInput> plannedBudget{};
    std::shared_ptr<FormElementButton> doneButton{};

    DataModel& model() const { return *services.model; }
    ObjectContext& context() const { return *model().coreDataCoordinator().viewContext(); }
    Project* selectedProject() const { return chosenProject(*projects, context()); }
};

FixedRateTaskForm::FixedRateTaskForm(const TaskFormServices& services,
                                     std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                     FixedRateTask* task)
    : Form(localized(QStringLiteral("FixedRateTaskEditTitle")), viewFactory, kWidth, kInputSizeRatio),
      d(new Private{services, task, task->uniqueID()}) {
    d->name = viewFactory->textInput();
    d->projects = viewFactory->dropDown();
    d->plannedBudget = viewFactory->moneyInput();
    d->doneButton = viewFactory->button();

    d->editableAtOpen = AccessRights::canEdit(task);
    setEnabled(d->editableAtOpen);
    setupElements();
    linkDoneButton(d->doneButton, d->name, d->projects);
    QPointer<FixedRateTaskForm> self(this);
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->done();
    });
}

FixedRateTaskForm::~FixedRateTaskForm() = default;

void FixedRateTaskForm::setupElements() {
    FixedRateTask* task = d->task;
    disableIfTeamLoginMissing(*this, task, d->model().teamSession());

    d->name->setLabel(localized(QStringLiteral("FixedRateTaskNameLabel")));
    d->name->setValue(task->name());
    add(d->name);

    Project* current = projectOf(task);
    setupProjectsElement(*d->projects, d->model(), QStringLiteral("Project"), current, current);
    add(d->projects);

    setupPlannedBudgetElement(*d->plannedBudget, currencyCode(d->context()));
    d->plannedBudget->setValue(task->plannedBudget());
    add(d->plannedBudget);

    addDoneButton(*this, d->doneButton);
}

std::optional<QString> FixedRateTaskForm::validationError() const {
    if (const auto negative = negativeAmountError({d->plannedBudget.get()}))
        return negative;
    return projectChoiceError(d->task, d->selectedProject(), d->model().teamSession());
}

std::optional<QString> FixedRateTaskForm::blockingProblem() const {
    if (const auto problem = editedTaskProblem(d->context(), FixedRateTask::entityName(), d->taskID))
        return problem;
    if (choiceVanished(*d->projects, d->selectedProject()))
        return localized(QStringLiteral("TaskProjectVanishedError"));
    return std::nullopt;
}

void FixedRateTaskForm::done() {
    if (!readyToWrite(*this, d->editableAtOpen, [this] { return blockingProblem(); }))
        return;
    Project* project = d->selectedProject();
    FixedRateTask* task = d->task;
    d->model().beginUndoGroup(title());
    // Every value the user left alone stays exactly as stored.
    if (d->projects->hasChanges())
        task->setToOne(QStringLiteral("relatedProject"), project);
    if (d->name->hasChanges())
        task->setValue(QStringLiteral("name"), FormRequiredText::requiredText(*d->name));
    if (d->plannedBudget->hasChanges())
        task->setValue(QStringLiteral("plannedBudget"), d->plannedBudget->value());
    d->model().endUndoGroup();
    performAction(Event::close, QVariant::fromValue<ManagedObject*>(task));
}

FormElementTextInput& FixedRateTaskForm::nameElement() const {
    return *d->name;
}
FormElementDropDown& FixedRateTaskForm::projectsElement() const {
    return *d->projects;
}
FormElementMoneyInput& FixedRateTaskForm::plannedBudgetElement() const {
    return *d->plannedBudget;
}
FormElementButton& FixedRateTaskForm::doneButton() const {
    return *d->doneButton;
}
