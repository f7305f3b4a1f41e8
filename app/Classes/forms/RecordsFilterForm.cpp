#include "app/Classes/forms/RecordsFilterForm.h"

#include "app/Classes/controls/FormTaskSelection.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

namespace {

// The task chooser's one selection identifier: a whole task is ticked.
const QString kWholeTask = QStringLiteral("-");

// How a member stands in the member drop-down: this device's user under the local user ID.
QString memberValue(const TeamMember& member) {
    return member.isMe() ? ATaskRecord::localUserID() : member.id();
}

void addItem(FormElementDropDown& dropDown, const char* key, qint64 value) {
    dropDown.addItem(FormItem::withIntValue(localized(QLatin1String(key)), value));
}

} // namespace

struct RecordsFilterForm::Private {
    DataModel& model;
    RecordsFilterModel& recordsFilter;
    TeamMembersModel* members;
    QList<TeamMember> teamMembers;
    std::shared_ptr<FormElementTextInput> noteSearchElement;
    std::shared_ptr<FormElementDropDown> teamMemberElement;
    std::shared_ptr<FormElementDropDown> billingElement;
    std::shared_ptr<FormElementDropDown> teamAssignedElement;
    std::shared_ptr<FormTaskSelection> taskSelectionElement;

    LocalPreferences& preferences() const { return recordsFilter.localPreferences(); }
    bool assignedMode() const { return preferences().adminViewMode() == AdminViewMode::assigned; }
    void announce() const { recordsFilter.performAction(RecordsFilterModel::Event::changed); }
};

RecordsFilterForm::RecordsFilterForm(RecordsFilterModel& recordsFilter, TeamMembersModel* members,
                                     std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 400, 0.6),
      d(new Private{recordsFilter.model(), recordsFilter, members, {}, viewFactory->textInput(),
                    viewFactory->dropDown(), viewFactory->dropDown(), viewFactory->dropDown(),
                    FormBase::make<FormTaskSelection>(recordsFilter.model())}) {
    // A burst of project and task changes reloads the chooser once.
    d->model.addObserver(this, &RecordsFilterForm::projectsTasksChanged, DataModel::Event::projectsTasksChanged,
                         0.1);
    buildElements();
    setupHandlers();
}

RecordsFilterForm::~RecordsFilterForm() {
    d->model.removeObserver(this);
}

FormElementTextInput& RecordsFilterForm::noteSearchElement() const {
    return *d->noteSearchElement;
}

FormElementDropDown& RecordsFilterForm::teamMemberElement() const {
    return *d->teamMemberElement;
}

FormElementDropDown& RecordsFilterForm::billingElement() const {
    return *d->billingElement;
}

FormElementDropDown& RecordsFilterForm::teamAssignedElement() const {
    return *d->teamAssignedElement;
}

FormTaskSelection& RecordsFilterForm::taskSelectionElement() const {
    return *d->taskSelectionElement;
}

void RecordsFilterForm::buildElements() {
    const RecordsFilterModel& filter = d->recordsFilter;
    const AdminViewMode viewMode = d->preferences().adminViewMode();

    FormTaskSelection& tasks = *d->taskSelectionElement;
    FormTaskSelection::Selection selection;
    for (const QString& identifier : filter.selectedTaskIDs().value_or(QStringList()))
        selection.insert(identifier, {kWholeTask});
    tasks.setSelectedTasks(selection);
    tasks.setSkipFixedRateTasksDuringSelection(false);
    tasks.setAllSelectionIdentifiers({kWholeTask});
    DataFilter taskFilter = tasks.filter();
    taskFilter.adminViewMode = viewMode;
    taskFilter.searchTerm = filter.projectsSearchTerm();
    tasks.setFilter(taskFilter);
    add(d->taskSelectionElement);

    auto projects = viewFactory()->separator();
    projects->setLabel(localized(QStringLiteral("RecordsFilterProjects")));
    add(projects);

    FormElementTextInput& notes = *d->noteSearchElement;
    notes.setLabel(localized(QStringLiteral("RecordsFilterNotesLabel")));
    notes.setType(TextInputType::search);
    notes.setPlaceholder(localized(QStringLiteral("RecordsFilterNotesPlaceholder")));
    notes.setValue(filter.notesSearchTerm().value_or(QString()));
    add(d->noteSearchElement);

    FormElementDropDown& billing = *d->billingElement;
    billing.setLabel(localized(QStringLiteral("RecordsFilterBillingLabel")));
    addItem(billing, "RecordsFilterBillingAll", billingAll);
    billing.addSeparator();
    addItem(billing, "RecordsFilterBillable", billingBillable);
    addItem(billing, "RecordsFilterUnbillable", billingUnbillable);
    billing.addSeparator();
    addItem(billing, "RecordsFilterUnbilled", qint64(TaskRecordBillingState::unbilled));
    addItem(billing, "RecordsFilterBilled", qint64(TaskRecordBillingState::billed));
    addItem(billing, "RecordsFilterPaid", qint64(TaskRecordBillingState::paid));
    add(d->billingElement);
    const std::optional<bool> billable = filter.billable();
    billing.setSelectedIntValue(!billable ? billingAll : *billable ? billingBillable : billingUnbillable);
    // A billing state is the narrower choice and wins.
    if (const std::optional<TaskRecordBillingState> state = filter.billingState())
        billing.setSelectedIntValue(qint64(*state));

    const std::optional<TeamMember>& signedIn = d->model.teamSession().member();
    const bool teamHidden = !signedIn || signedIn->role() != TeamMember::Role::admin;

    FormElementDropDown& member = *d->teamMemberElement;
    member.setLabel(localized(QStringLiteral("RecordsFilterTeamMembers")));
    member.addItem(FormItem(localized(QStringLiteral("RecordsFilterTeamAllMembers")),
                            QLatin1String(allMembersValue)));
    member.addSeparator();
    add(d->teamMemberElement);
    if (d->members) {
        QPointer<RecordsFilterForm> self(this);
        d->members->refresh(false, [self](const QList<TeamMember>& delivered) {
            if (self)
                self->membersLoaded(delivered);
        });
    }
    member.setHidden(teamHidden);
    member.setEnabled(viewMode != AdminViewMode::assigned);

    FormElementDropDown& admin = *d->teamAssignedElement;
    admin.setLabel(localized(QStringLiteral("RecordsFilterAdmin")));
    addItem(admin, "RecordsFilterAdminShowAll", adminShowAll);
    addItem(admin, "RecordsFilterAdminShowAssigned", adminShowAssigned);
    admin.setSelectedIntValue(viewMode == AdminViewMode::assigned ? adminShowAssigned : adminShowAll);
    admin.setHidden(teamHidden);
    add(d->teamAssignedElement);
}

void RecordsFilterForm::setupHandlers() {
    QPointer<RecordsFilterForm> self(this);
    auto apply = [self](FormElement&) {
        if (self)
            self->applyFilterChanges();
    };
    d->noteSearchElement->setValueChanged(apply);
    d->billingElement->setValueChanged(apply);
    d->teamMemberElement->setValueChanged(apply);
    d->taskSelectionElement->setValueChanged(apply);
    d->teamAssignedElement->setValueChanged([self](FormElement&) {
        if (self)
            self->adminViewModeChanged();
    });
    d->noteSearchElement->setEnterPressed([self](FormElementTextInput&) {
        if (self)
            self->performAction(Event::close);
    });
}

void RecordsFilterForm::membersLoaded(const QList<TeamMember>& members) {
    d->teamMembers = members;
    FormElementDropDown& element = *d->teamMemberElement;
    for (const TeamMember& member : members)
        element.addItem(FormItem(member.name(), memberValue(member)));
    const std::optional<TeamMember> selected = d->recordsFilter.selectedMember();
    element.setSelectedValue(selected ? memberValue(*selected) : QLatin1String(allMembersValue));
    setNeedsRender(true);
}

void RecordsFilterForm::applyFilterChanges() {
    RecordsFilterModel& filter = d->recordsFilter;
    filter.setNotesSearchTerm(d->noteSearchElement->value());
    d->announce();

    const std::optional<qint64> billing = d->billingElement->selectedIntValue();
    if (billing && *billing >= 0 && *billing <= 2) {
        filter.setBillable(true);
        d->announce();
        filter.setBillingState(TaskRecordBillingState(*billing));
        d->announce();
    } else if (billing && *billing >= billingAll && *billing <= billingUnbillable) {
        filter.setBillable(*billing == billingAll ? std::nullopt : std::optional<bool>(*billing == billingBillable));
        d->announce();
        filter.setBillingState(std::nullopt);
        d->announce();
    }

    std::optional<TeamMember> chosen;
    if (const std::optional<QString> value = d->teamMemberElement->selectedValue())
        for (const TeamMember& member : std::as_const(d->teamMembers))
            if (memberValue(member) == *value) {
                chosen = member;
                break;
            }
    filter.setChosenMember(chosen);
    d->announce();

    const QStringList taskIDs = d->taskSelectionElement->selectedTasks().keys();
    filter.setSelectedTaskIDs(taskIDs.isEmpty() ? std::nullopt : std::optional<QStringList>(taskIDs));
    d->announce();

    filter.setProjectsSearchTerm(d->taskSelectionElement->filter().searchTerm);
    d->announce();
}

void RecordsFilterForm::adminViewModeChanged() {
    const bool assigned = d->teamAssignedElement->selectedIntValue() == adminShowAssigned;
    d->preferences().setAdminViewMode(assigned ? AdminViewMode::assigned : AdminViewMode::all);
    d->announce();
    d->recordsFilter.setChosenMember(std::nullopt);
    d->announce();

    const AdminViewMode viewMode = d->preferences().adminViewMode();
    FormElementDropDown& member = *d->teamMemberElement;
    if (viewMode == AdminViewMode::assigned) {
        const std::optional<TeamMember>& signedIn = d->model.teamSession().member();
        member.setSelectedValue(signedIn ? std::optional<QString>(memberValue(*signedIn)) : std::nullopt);
        member.setEnabled(false);
    } else {
        member.setSelectedIndex(0);
        member.setEnabled(true);
    }

    DataFilter taskFilter = d->taskSelectionElement->filter();
    taskFilter.adminViewMode = viewMode;
    d->taskSelectionElement->setFilter(taskFilter);
    setNeedsRender(true);
}

void RecordsFilterForm::projectsTasksChanged() {
    d->taskSelectionElement->reload();
}
