#include "app/Classes/projects/forms/ProjectsLayoutForm.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/ProjectSortOption.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

namespace {

// The outline saves this long after the last change of the sort order.
constexpr double kSortSaveDelay = 5.0;

void addItems(FormElementDropDown& dropDown, std::initializer_list<const char*> names) {
    qint64 value = 0;
    for (const char* name : names)
        dropDown.addItem(FormItem::withIntValue(localized(QLatin1String(name)), value++));
}

} // namespace

struct ProjectsLayoutForm::Private {
    DataModel& model;
    std::shared_ptr<FormElementCheckBox> includeCompletedElement;
    std::shared_ptr<FormElementHintText> includeCompletedHint;
    std::shared_ptr<FormElementCheckBox> showGraphicalProgressElement;
    std::shared_ptr<FormElementHintText> showGraphicalProgressHint;
    std::shared_ptr<FormElementDropDown> sortingElement;
    std::shared_ptr<FormElementDropDown> sortingDirectionElement;
    std::shared_ptr<FormElementHintText> sortingHintElement;

    Preferences* preferences() const { return Preferences::fetch(*model.coreDataCoordinator().context()); }
};

ProjectsLayoutForm::ProjectsLayoutForm(DataModel& model,
                                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 300, 0.6),
      d(new Private{model, viewFactory->checkBox(), viewFactory->hintText(), viewFactory->checkBox(),
                    viewFactory->hintText(), viewFactory->dropDown(), viewFactory->dropDown(),
                    viewFactory->hintText()}) {
    LocalPreferences& local = model.localPreferences();
    d->includeCompletedElement->setTitle(localized(QStringLiteral("ProjectOptionsIncludeTitle")));
    d->includeCompletedElement->setValue(local.projectsIncludeCompleted());
    add(d->includeCompletedElement);
    d->includeCompletedHint->setValue(localized(QStringLiteral("ProjectOptionsIncludeHint")));
    add(d->includeCompletedHint);
    d->showGraphicalProgressElement->setTitle(localized(QStringLiteral("ProjectOptionsProgressTitle")));
    d->showGraphicalProgressElement->setValue(local.projectsGraphicalProgress());
    add(d->showGraphicalProgressElement);
    d->showGraphicalProgressHint->setValue(localized(QStringLiteral("ProjectOptionsProgressHint")));
    add(d->showGraphicalProgressHint);
    add(viewFactory->separator());

    Preferences* preferences = d->preferences();
    const qint64 sortOption = preferences ? preferences->intValue(QStringLiteral("sortOption")) : 0;
    const qint64 sortDirection = preferences ? preferences->intValue(QStringLiteral("sortDirection")) : 0;
    d->sortingElement->setLabel(localized(QStringLiteral("ProjectOptionsSortingTitle")));
    addItems(*d->sortingElement, {"ProjectOptionsSortName", "ProjectOptionsSortDueDate",
                                  "ProjectOptionsSortCreationDate", "ProjectOptionsSortCustom"});
    d->sortingElement->setSelectedIntValue(sortOption);
    add(d->sortingElement);
    addItems(*d->sortingDirectionElement,
             {"ProjectOptionsSortDirectionAscending", "ProjectOptionsSortDirectionDescending"});
    d->sortingDirectionElement->setSelectedIntValue(sortDirection);
    d->sortingDirectionElement->setEnabled(sortOption != qint64(ProjectSortOption::custom));
    add(d->sortingDirectionElement);
    d->sortingHintElement->setParseMarkdown(true);
    d->sortingHintElement->setValue(localized(QStringLiteral("ProjectOptionsSortingCustomHint")));
    add(d->sortingHintElement);

    QPointer<ProjectsLayoutForm> self(this);
    d->includeCompletedElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        self->d->model.localPreferences().setProjectsIncludeCompleted(
            self->d->includeCompletedElement->value());
        self->d->model.performAction(DataModel::Event::projectsTasksChanged);
    });
    d->showGraphicalProgressElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        self->d->model.localPreferences().setProjectsGraphicalProgress(
            self->d->showGraphicalProgressElement->value());
        self->d->model.performAction(DataModel::Event::projectsTasksChanged);
    });
    d->sortingElement->setValueChanged([self](FormElement&) {
        if (!self)
            return;
        const qint64 option = self->d->sortingElement->selectedIntValue().value_or(0);
        self->d->sortingDirectionElement->setEnabled(option != qint64(ProjectSortOption::custom));
        self->sortChanged(QStringLiteral("sortOption"), *self->d->sortingElement);
    });
    d->sortingDirectionElement->setValueChanged([self](FormElement&) {
        if (self)
            self->sortChanged(QStringLiteral("sortDirection"), *self->d->sortingDirectionElement);
    });
}

ProjectsLayoutForm::~ProjectsLayoutForm() = default;

FormElementCheckBox& ProjectsLayoutForm::includeCompletedElement() const {
    return *d->includeCompletedElement;
}

FormElementCheckBox& ProjectsLayoutForm::showGraphicalProgressElement() const {
    return *d->showGraphicalProgressElement;
}

FormElementDropDown& ProjectsLayoutForm::sortingElement() const {
    return *d->sortingElement;
}

FormElementDropDown& ProjectsLayoutForm::sortingDirectionElement() const {
    return *d->sortingDirectionElement;
}

void ProjectsLayoutForm::sortChanged(const QString& key, const FormElementDropDown& element) {
    if (Preferences* preferences = d->preferences())
        preferences->setValue(key, element.selectedIntValue().value_or(0));
    setNeedsRender(true);
    d->model.applySortOrder();
    d->model.performAction(DataModel::Event::projectsTasksChanged);
    d->model.coreDataCoordinator().save(kSortSaveDelay);
}
