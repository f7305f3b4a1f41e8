#include "app/Classes/projects/forms/ProjectsFilterForm.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/projects/ProjectsFilterModel.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButtonSelection.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

struct ProjectsFilterForm::Private {
    DataModel& model;
    ProjectsFilterModel& projectsFilter;
    std::shared_ptr<FormElementTextInput> projectSearchElement;
    std::shared_ptr<FormElementButtonSelection> projectTypeElement;
    std::shared_ptr<FormElementDropDown> teamAssignedElement;
};

ProjectsFilterForm::ProjectsFilterForm(DataModel& model, ProjectsFilterModel& projectsFilter,
                                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 320, 0.6),
      d(new Private{model, projectsFilter, viewFactory->textInput(), viewFactory->buttonSelection(),
                    viewFactory->dropDown()}) {
    buildFormElements();
    setupValueHandlers();
}

ProjectsFilterForm::~ProjectsFilterForm() = default;

FormElementTextInput& ProjectsFilterForm::projectSearchElement() const {
    return *d->projectSearchElement;
}

FormElementButtonSelection& ProjectsFilterForm::projectTypeElement() const {
    return *d->projectTypeElement;
}

FormElementDropDown& ProjectsFilterForm::teamAssignedElement() const {
    return *d->teamAssignedElement;
}

void ProjectsFilterForm::buildFormElements() {
    d->projectSearchElement->setLabel(localized(QStringLiteral("ProjectsFilterSearchLabel")));
    d->projectSearchElement->setType(TextInputType::search);
    d->projectSearchElement->setPlaceholder(localized(QStringLiteral("ProjectsFilterSearchPlaceholder")));
    d->projectSearchElement->setValue(d->projectsFilter.searchTerm());
    add(d->projectSearchElement);

    d->projectTypeElement->setLabel(localized(QStringLiteral("ProjectsFilterState")));
    d->projectTypeElement->setButtons({
        {qint64(ProjectState::active), localized(QStringLiteral("ProjectsFilterActive"))},
        {qint64(ProjectState::archive), localized(QStringLiteral("ProjectsFilterArchived"))},
        {qint64(ProjectState::all), localized(QStringLiteral("ProjectsFilterAll"))},
    });
    d->projectTypeElement->setSelectedTag(qint64(d->projectsFilter.projectState()));
    add(d->projectTypeElement);

    d->teamAssignedElement->setLabel(localized(QStringLiteral("RecordsFilterAdmin")));
    d->teamAssignedElement->addItem(FormItem::withIntValue(
        localized(QStringLiteral("RecordsFilterAdminShowAll")), qint64(AdminViewMode::all)));
    d->teamAssignedElement->addItem(FormItem::withIntValue(
        localized(QStringLiteral("RecordsFilterAdminShowAssigned")), qint64(AdminViewMode::assigned)));
    d->teamAssignedElement->setSelectedIntValue(qint64(d->projectsFilter.adminViewMode()));
    const auto& member = d->model.teamSession().member();
    d->teamAssignedElement->setHidden(!member || member->role() != TeamMember::Role::admin);
    add(d->teamAssignedElement);
}

void ProjectsFilterForm::setupValueHandlers() {
    QPointer<ProjectsFilterForm> self(this);
    d->projectSearchElement->setEnterPressed([self](FormElementTextInput&) {
        if (self)
            self->performAction(Event::close);
    });
    d->projectSearchElement->setValueChanged([self](FormElement&) {
        if (self)
            self->d->projectsFilter.setSearchTerm(self->d->projectSearchElement->value());
    });
    d->projectTypeElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        const qint64 tag = self->d->projectTypeElement->selectedTag();
        // A tag of no state reads as the default.
        self->d->projectsFilter.setProjectState(tag >= 0 && tag <= 2 ? ProjectState(tag)
                                                                     : ProjectState::active);
    });
    d->teamAssignedElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        const bool assigned =
            self->d->teamAssignedElement->selectedIntValue() == qint64(AdminViewMode::assigned);
        self->d->projectsFilter.setAdminViewMode(assigned ? AdminViewMode::assigned : AdminViewMode::all);
    });
}
