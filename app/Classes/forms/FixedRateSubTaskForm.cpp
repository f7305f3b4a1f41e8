#include "app/Classes/forms/FixedRateSubTaskForm.h"

#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/forms/RecordFormElements.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/forms/SharedFormElements.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateSubTask.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/DecimalFormatter.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementMoneyInput.h"
#include "Vellum/FormElementMultilineTextInput.h"
#include "Vellum/FormElementNumberInput.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRequiredText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

using namespace TaskForms;

namespace {

constexpr double kWidth = 420.0;
constexpr double kInputSizeRatio = 0.6;

ATaskRecord* firstRecord(const FixedRateSubTask* item) {
    const QList<ATaskRecord*> records = item->sortedRecords(true);
    return records.isEmpty() ? nullptr : records.first();
}

} // namespace

struct FixedRateSubTaskForm::Private {
    TaskFormServices services;
    FixedRateSubTask* task;
    // Kept to find the item again: it may be deleted while the form is open.
    QString taskID;
    AData* preselected;
    std::optional<QDateTime> preselectedDate;
    Switch switches;
    bool editableAtOpen = true;
    std::shared_ptr<FormElementDropDown> type{};
    std::shared_ptr<FormElementHintText> completedNotice{};
    std::shared_ptr<FormElementDropDown> member{};
    std::shared_ptr<FormElementTextInput> name{};
    std::shared_ptr<FormElementDropDown> tasks{};
    std::shared_ptr<FormElementDropDown> projects{};
    std::shared_ptr<FormElementTextInput> newGroupName{};
    std::shared_ptr<FormElementDatePicker> date{};
    std::shared_ptr<FormElementMoneyInput> price{};
    std::shared_ptr<FormElementNumberInput> quantity{};
    std::shared_ptr<FormElementCheckBox> billable{};
    std::shared_ptr<FormElementMultilineTextInput> note{};
    std::shared_ptr<FormElementButton> doneButton{};

    DataModel& model() const { return *services.model; }
    ObjectContext& context() const { return *model().coreDataCoordinator().viewContext(); }
    bool isNewGroup() const { return tasks->selectedValue() == newGroupIdentifier(); }
    FixedRateTask* selectedParent() const {
        if (isNewGroup())
            return nullptr;
        auto* parent =
            static_cast<FixedRateTask*>(chosenObject(*tasks, context(), FixedRateTask::entityName()));
        return dynamic_cast<FixedRateSubTask*>(parent) ? nullptr : parent;
    }
    Project* selectedProject() const { return chosenProject(*projects, context()); }
    bool isAdmin() const { return TaskForms::isAdmin(model().teamSession()); }
};

FixedRateSubTaskForm::FixedRateSubTaskForm(const TaskFormServices& services,
                                           std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                           FixedRateSubTask* item, AData* preselected,
                                           const std::optional<QDateTime>& preselectedDate, Switch switches)
    : Form(localized(item ? QStringLiteral("FixedRateSubTaskEditTitle")
                          : QStringLiteral("FixedRateSubTaskAddNewTitle")),
           viewFactory, kWidth, kInputSizeRatio),
      d(new Private{services, item, item ? item->uniqueID() : QString(), preselected, preselectedDate,
                    item ? Switch::none : switches}) {
    d->member = viewFactory->dropDown();
    d->name = viewFactory->textInput();
    d->tasks = viewFactory->dropDown();
    d->projects = viewFactory->dropDown();
    d->newGroupName = viewFactory->textInput();
    d->date = viewFactory->datePicker();
    d->price = viewFactory->moneyInput();
    d->quantity = viewFactory->numberInput();
    d->billable = viewFactory->checkBox();
    d->note = viewFactory->multilineTextInput();
    d->doneButton = viewFactory->button();
    if (const WorldFormatter* formatter = ModelEnvironment::formatter(); formatter && formatter->number)
        d->quantity->setFormatter(*formatter->number);

    d->editableAtOpen = !item || AccessRights::canEdit(item);
    setEnabled(d->editableAtOpen);
    setupElements();
    setupValueHandlers();
    QPointer<FixedRateSubTaskForm> self(this);
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->done();
    });
    d->note->setDismissHandler([self](FormElementMultilineTextInput&) {
        if (self)
            self->done();
    });
}

FixedRateSubTaskForm::~FixedRateSubTaskForm() = default;

QString FixedRateSubTaskForm::newGroupIdentifier() {
    return QStringLiteral("newGroupIdentifier");
}

FixedRateSubTask* FixedRateSubTaskForm::task() const {
    return d->task;
}

FixedRateTask* FixedRateSubTaskForm::preselectedTask() const {
    if (auto* item = dynamic_cast<FixedRateSubTask*>(d->preselected))
        return dynamic_cast<FixedRateTask*>(item->relatedTask());
    if (auto* group = dynamic_cast<FixedRateTask*>(d->preselected))
        return group;
    if (auto* task = dynamic_cast<ATask*>(d->preselected)) {
        auto* parent = dynamic_cast<FixedRateTask*>(task->relatedTask());
        return dynamic_cast<FixedRateSubTask*>(parent) ? nullptr : parent;
    }
    return nullptr;
}

void FixedRateSubTaskForm::setupElements() {
    FixedRateSubTask* item = d->task;
    const TeamSession& session = d->model().teamSession();
    disableIfTeamLoginMissing(*this, item, session);
    if (d->switches == Switch::recordTypes)
        d->type = addRecordTypeElement(*this,
                                       RecordFormServices{d->model(), d->services.timeTracker,
                                                          d->services.members, d->services.analytics},
                                       RecordType::fixedRate, d->preselected, d->preselectedDate);
    else if (d->switches == Switch::taskTypes)
        d->type = addTaskTypeElement(*this, d->services, TaskType::fixedRate, d->preselected);
    if (item && !item->name().isEmpty() && item->completedDate()) {
        d->completedNotice = viewFactory()->hintText();
        d->completedNotice->setParseMarkdown(true);
        d->completedNotice->setValue(
            localized(QStringLiteral("FormDisabledCompleted")).arg(escapedMarkdown(item->name())));
        add(d->completedNotice);
    }

    FixedRateTask* parent = item ? dynamic_cast<FixedRateTask*>(item->relatedTask()) : preselectedTask();
    d->tasks->setLabel(localized(QStringLiteral("FixedRateSubTaskGroupLabel")));
    addPleaseSelect(*d->tasks);
    d->tasks->addItem(
        FormItem(localized(QStringLiteral("FixedRateSubTaskNewGroupSelect")), newGroupIdentifier()));
    setFixedRateTaskItems(*d->tasks, d->model(), TaskType::fixedRate, parent);
    selectValueOrFirst(*d->tasks, parent ? parent->uniqueID() : QString());
    add(d->tasks);

    d->newGroupName->setLabel(localized(QStringLiteral("FixedRateSubTaskNewGroupLabel")));
    d->newGroupName->setHidden(true);
    add(d->newGroupName);

    Project* project = projectOf(d->preselected);
    if (!project)
        project = projectOf(item);
    setupProjectsElement(*d->projects, d->model(), QStringLiteral("FixedRateSubTaskNewGroupProjectLabel"),
                         project, project);
    d->projects->setHidden(true);
    add(d->projects);

    add(separator(*this, QStringLiteral("FixedRateSubTaskPriceSectionLabel")));
    d->name->setLabel(localized(QStringLiteral("FixedRateSubTaskNameLabel")));
    d->name->setPlaceholder(localized(QStringLiteral("FixedRateSubTaskNamePlaceholder")));
    d->name->setValue(item ? item->name() : QString());
    add(d->name);

    d->member->setLabel(localized(QStringLiteral("TimeRecordUserLabel")));
    d->member->setHidden(true);
    add(d->member);
    std::optional<QString> memberID;
    if (ATaskRecord* record = item ? firstRecord(item) : nullptr)
        memberID = record->userID();
    else if (const auto& me = session.member())
        memberID = me->isMe() ? ATaskRecord::localUserID() : me->id();
    loadMembers(memberID);

    d->date->setLabel(localized(QStringLiteral("FixedRateSubTaskDateLabel")));
    d->date->setMode(DatePickerMode::date);
    d->date->setShowsClearButton(false);
    std::optional<QDateTime> date = item ? item->dateValue(QStringLiteral("dueDate")) : std::nullopt;
    d->date->setValue(date ? date : d->preselectedDate ? d->preselectedDate : Clock::now());
    add(d->date);

    d->price->setLabel(localized(QStringLiteral("FixedRateSubTaskPriceLabel")));
    d->price->setCurrencyCode(currencyCode(d->context()));
    d->price->setValue(item ? item->doubleValue(QStringLiteral("fixedRate")) : 0);
    add(d->price);

    d->quantity->setLabel(localized(QStringLiteral("FixedRateSubTaskQuantityLabel")));
    d->quantity->setValue(item ? item->doubleValue(QStringLiteral("quantity"), 1) : 1);
    add(d->quantity);

    d->note->setLabel(localized(QStringLiteral("FixedRateSubTaskNoteLabel")));
    d->note->setValue(item ? item->stringValue(QStringLiteral("note")) : QString());
    add(d->note);

    setupBillableElement(*d->billable, QStringLiteral("FixedRateSubTaskBillableLabel"),
                         QStringLiteral("FixedRateSubTaskBillableOff"),
                         QStringLiteral("FixedRateSubTaskBillableOn"),
                         item ? item->boolValue(QStringLiteral("billable")) : true);
    add(d->billable);

    addDoneButton(*this, d->doneButton);
}

void FixedRateSubTaskForm::loadMembers(const std::optional<QString>& selectedID) {
    TeamMembersModel* members = d->services.members;
    if (!members) {
        if (const TeamMemberList* list = ModelEnvironment::membersModel())
            setTeamMemberItems(*d->member, list->members(), selectedID);
        return;
    }
    const std::weak_ptr<FormElementDropDown> dropDown = d->member;
    members->refresh(false, [dropDown, selectedID](const QList<TeamMember>& all) {
        if (const auto member = dropDown.lock())
            setTeamMemberItems(*member, all, selectedID);
    });
}

void FixedRateSubTaskForm::setupValueHandlers() {
    QPointer<FixedRateSubTaskForm> self(this);
    auto update = [self](FormElement&) {
        if (self)
            self->updateElements();
    };
    for (FormElement* element :
         {static_cast<FormElement*>(d->name.get()), static_cast<FormElement*>(d->tasks.get()),
          static_cast<FormElement*>(d->newGroupName.get()), static_cast<FormElement*>(d->projects.get())})
        element->setValueChanged(update);
    updateElements();
}

void FixedRateSubTaskForm::updateElements() {
    if (!d->tasks->selectedValue())
        return;
    const bool newGroup = d->isNewGroup();
    FixedRateTask* parent = d->selectedParent();
    Project* project = d->selectedProject();
    const bool teamItem = (newGroup ? isTeam(project) : isTeam(parent)) && d->isAdmin();
    if (newGroup)
        d->doneButton->setEnabled(nameAndChoiceGiven(*d->newGroupName, *d->projects));
    else
        d->doneButton->setEnabled(FormRequiredText::hasRequiredText(*d->name) && parent);
    d->member->setHidden(!teamItem);
    d->newGroupName->setHidden(!newGroup);
    d->projects->setHidden(!newGroup);
}

std::optional<QString> FixedRateSubTaskForm::validationError() const {
    if (FixedRateSubTask* item = d->task) {
        if (FixedRateTask* parent = d->selectedParent(); parent && isTeam(parent) != isTeam(item))
            return localized(QStringLiteral("FormTaskSourceTypesDoNotMatchError"));
        if (Project* project = d->selectedProject(); project && isTeam(project) != isTeam(item))
            return localized(QStringLiteral("FormProjectSourceTypesDoNotMatchError"));
    }
    if (d->isNewGroup() && isTeam(d->selectedProject()) && !d->isAdmin())
        return localized(QStringLiteral("FormUserCantCreateTaskError"));
    return std::nullopt;
}

std::optional<QString> FixedRateSubTaskForm::blockingProblem() const {
    if (const auto problem = editedTaskProblem(d->context(), FixedRateSubTask::entityName(), d->taskID))
        return problem;
    // The item never loses its group: a group or project gone meanwhile is said, not saved.
    if (d->isNewGroup()) {
        if (!d->selectedProject())
            return localized(QStringLiteral("TaskProjectVanishedError"));
    } else if (choiceVanished(*d->tasks, d->selectedParent())) {
        return localized(QStringLiteral("TaskParentVanishedError"));
    }
    return std::nullopt;
}

void FixedRateSubTaskForm::done() {
    // The note's dismiss key comes here past a Done held back for a field that cannot be read.
    if (!d->doneButton->enabled() || refuseFinishing())
        return;
    if (!readyToWrite(*this, d->editableAtOpen, [this] { return blockingProblem(); }))
        return;
    const bool newGroup = d->isNewGroup();
    FixedRateTask* parent = d->selectedParent();
    Project* project = d->selectedProject();
    if (!newGroup && !parent) {
        performAction(Event::close);
        return;
    }
    d->model().beginUndoGroup(title());
    if (newGroup) {
        parent = dynamic_cast<FixedRateTask*>(d->model().createTask(project, TaskType::fixedRate));
        parent->setValue(QStringLiteral("name"), FormRequiredText::requiredText(*d->newGroupName));
    }
    const bool isNew = !d->task;
    if (isNew) {
        d->task = d->model().createFixedRateSubTask(parent, QString());
        d->taskID = d->task->uniqueID();
        d->services.track(QStringLiteral("fixedSubtask"));
    }
    FixedRateSubTask* item = d->task;
    const QString memberID = d->member->isHidden()
                                 ? ATaskRecord::localUserID()
                                 : d->member->selectedValue().value_or(ATaskRecord::localUserID());
    // An edited item keeps every value the user left alone exactly as stored.
    auto changed = [isNew](const FormElement& element) { return isNew || element.hasChanges(); };
    if (newGroup || changed(*d->tasks))
        item->setToOne(QStringLiteral("relatedTask"), parent);
    if (changed(*d->name))
        item->setValue(QStringLiteral("name"), FormRequiredText::requiredText(*d->name));
    if (changed(*d->date)) {
        const std::optional<QDateTime> date = d->date->value();
        item->setValue(QStringLiteral("dueDate"), date ? QVariant(Date::midOfDay(*date)) : QVariant());
    }
    if (changed(*d->price))
        item->setValue(QStringLiteral("fixedRate"), d->price->value());
    if (changed(*d->quantity))
        item->setValue(QStringLiteral("quantity"), d->quantity->value());
    if (changed(*d->billable))
        item->setValue(QStringLiteral("billable"), d->billable->value());
    if (changed(*d->note))
        item->setValue(QStringLiteral("note"), d->note->value());
    if (ATaskRecord* record = firstRecord(item); record && changed(*d->member))
        record->setValue(QStringLiteral("userID"), memberID);
    d->model().endUndoGroup();
    performAction(Event::close, QVariant::fromValue<ManagedObject*>(item));
}

FormElementDropDown* FixedRateSubTaskForm::typeElement() const {
    return d->type.get();
}
FormElementHintText* FixedRateSubTaskForm::completedNoticeElement() const {
    return d->completedNotice.get();
}
FormElementDropDown& FixedRateSubTaskForm::tasksElement() const {
    return *d->tasks;
}
FormElementTextInput& FixedRateSubTaskForm::newGroupNameElement() const {
    return *d->newGroupName;
}
FormElementDropDown& FixedRateSubTaskForm::projectsElement() const {
    return *d->projects;
}
FormElementTextInput& FixedRateSubTaskForm::nameElement() const {
    return *d->name;
}
FormElementDropDown& FixedRateSubTaskForm::memberElement() const {
    return *d->member;
}
FormElementDatePicker& FixedRateSubTaskForm::dateElement() const {
    return *d->date;
}
FormElementMoneyInput& FixedRateSubTaskForm::priceElement() const {
    return *d->price;
}
FormElementNumberInput& FixedRateSubTaskForm::quantityElement() const {
    return *d->quantity;
}
FormElementMultilineTextInput& FixedRateSubTaskForm::noteElement() const {
    return *d->note;
}
FormElementCheckBox& FixedRateSubTaskForm::billableElement() const {
    return *d->billable;
}
FormElementButton& FixedRateSubTaskForm::doneButton() const {
    return *d->doneButton;
}
