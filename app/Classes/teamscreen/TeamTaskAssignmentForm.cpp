#include "app/Classes/teamscreen/TeamTaskAssignmentForm.h"

#include "app/Classes/controls/FormTaskSelection.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/teamscreen/TeamFormSupport.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

struct TeamTaskAssignmentForm::Private {
    DataModel& model;
    std::shared_ptr<FormElementButton> saveChangesElement;
    std::shared_ptr<FormElementHintText> noProjectsElement;
    std::shared_ptr<FormTaskSelection> taskSelectionElement;
};

TeamTaskAssignmentForm::TeamTaskAssignmentForm(DataModel& model,
                                               std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 420, 0.6),
      d(new Private{model, viewFactory->button(), viewFactory->hintText(),
                    FormBase::make<FormTaskSelection>(model)}) {
    model.addObserver(this, &TeamTaskAssignmentForm::reloadTasks, DataModel::Event::projectsTasksChanged,
                      reloadDelay);

    d->saveChangesElement->setTitle(localized(QStringLiteral("TeamMemberApplyChanges")));
    d->saveChangesElement->setEnabled(false);
    add(d->saveChangesElement);
    d->noProjectsElement->setValue(localized(QStringLiteral("EmptyCellNoTeamProjects")));
    d->noProjectsElement->setTextColor(TeamFormSupport::formColor(QStringLiteral("formWarningColor")));
    d->noProjectsElement->setHidden(true);
    add(d->noProjectsElement);
    FormTaskSelection& selection = *d->taskSelectionElement;
    selection.setSkipFixedRateTasksDuringSelection(true);
    DataFilter filter = selection.filter();
    filter.sourceType = SourceType::team;
    selection.setFilter(filter);
    selection.reload();
    selection.setSelectedTasks({});
    selection.setAllSelectionIdentifiers({});
    add(d->taskSelectionElement);

    QPointer<TeamTaskAssignmentForm> self(this);
    d->taskSelectionElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        self->d->saveChangesElement->setEnabled(true);
        self->setNeedsRender(true);
        if (self->assignmentsChanged)
            self->assignmentsChanged(*self);
    });
    d->saveChangesElement->setButtonClickedHandler([self](FormElementButton&) {
        if (self && self->applyChangesButtonClicked)
            self->applyChangesButtonClicked();
    });
    update({});
}

TeamTaskAssignmentForm::~TeamTaskAssignmentForm() {
    d->model.removeObserver(this);
}

void TeamTaskAssignmentForm::update(const QList<TeamMember>& members) {
    QStringList names;
    for (const TeamMember& member : members)
        names.append(member.name());
    setTitle(localized(QStringLiteral("TeamMemberAssignedLabel")));
    setSubtitle(names.isEmpty() ? localized(QStringLiteral("TeamMemberAssignSubtitleNoneSelected"))
                                : names.join(QStringLiteral(", ")));
}

void TeamTaskAssignmentForm::viewWillAppear() {
    updateNoProjectsHint();
}

void TeamTaskAssignmentForm::updateNoProjectsHint() {
    ObjectContext* context = d->model.coreDataCoordinator().context();
    const int projects =
        context
            ? count<Project>(*context, Predicate::compare(QStringLiteral("source"),
                                                          Predicate::Operator::equal, int(SourceType::team)))
            : 0;
    d->noProjectsElement->setHidden(projects > 0);
}

void TeamTaskAssignmentForm::reloadTasks() {
    d->taskSelectionElement->reload();
    updateNoProjectsHint();
}

FormElementButton& TeamTaskAssignmentForm::saveChangesElement() const {
    return *d->saveChangesElement;
}
FormElementHintText& TeamTaskAssignmentForm::noProjectsElement() const {
    return *d->noProjectsElement;
}
FormTaskSelection& TeamTaskAssignmentForm::taskSelectionElement() const {
    return *d->taskSelectionElement;
}
