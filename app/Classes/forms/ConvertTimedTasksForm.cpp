#include "app/Classes/forms/ConvertTimedTasksForm.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/ProjectCategory.h"
#include "app/Classes/model/entities/TimedSubTask.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

namespace {

constexpr double kWidth = 470.0;
constexpr double kInputSizeRatio = 0.6;

// Both absent, or both present and equal.
bool sameSource(const AData* first, const AData* second) {
    return first->optionalValue<qint64>(QStringLiteral("source")) ==
           second->optionalValue<qint64>(QStringLiteral("source"));
}

DataFilter targetFilter() {
    DataFilter filter;
    filter.adminViewMode = AdminViewMode::all;
    filter.projectState = ProjectState::active;
    filter.taskType = TaskType::timed;
    filter.hideCompletedTasks = true;
    return filter;
}

} // namespace

struct ConvertTimedTasksForm::Private {
    DataModel& model;
    SyncAll syncAll;
    AnalyticsTracker* analytics;
    TimedTask* task;
    // Kept to find the task again: it may be deleted while the form is open.
    QString taskID;
    bool isSubTask;
    bool editableAtOpen = true;
    // The conversion is in the view context; Done only saves again.
    bool converted = false;
    QString targetID{};
    std::shared_ptr<FormElementDropDown> related{};
    std::shared_ptr<FormElementButton> doneButton{};

    ObjectContext& context() const { return *model.coreDataCoordinator().viewContext(); }
};

ConvertTimedTasksForm::ConvertTimedTasksForm(DataModel& model, SyncAll syncAll, AnalyticsTracker* analytics,
                                             std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                                             TimedTask* task)
    : Form(localized(dynamic_cast<TimedSubTask*>(task) ? QStringLiteral("ConvertSubTaskLabel")
                                                       : QStringLiteral("ConvertTaskLabel")),
           viewFactory, kWidth, kInputSizeRatio),
      d(new Private{model, std::move(syncAll), analytics, task, task->uniqueID(),
                    dynamic_cast<TimedSubTask*>(task) != nullptr}) {
    d->related = viewFactory->dropDown();
    d->doneButton = viewFactory->button();
    d->editableAtOpen = AccessRights::canEditTaskSettings(task);
    setEnabled(d->editableAtOpen);
    buildElements();
    QPointer<ConvertTimedTasksForm> self(this);
    d->related->setValueChanged([self](FormElement&) {
        if (self)
            self->d->doneButton->setEnabled(self->d->related->selectedIndex().value_or(0) > 0);
    });
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->convert();
    });
}

ConvertTimedTasksForm::~ConvertTimedTasksForm() = default;

bool ConvertTimedTasksForm::isSubTask() const {
    return d->isSubTask;
}

FormElementDropDown& ConvertTimedTasksForm::relatedElement() const {
    return *d->related;
}

FormElementButton& ConvertTimedTasksForm::doneButton() const {
    return *d->doneButton;
}

void ConvertTimedTasksForm::buildElements() {
    FormElementDropDown& list = *d->related;
    list.setLabel(localized(d->isSubTask ? QStringLiteral("ConvertTaskSelectProjectLabel")
                                         : QStringLiteral("ConvertTaskSelectTaskLabel")));
    list.addItem(FormItem(localized(QStringLiteral("pleaseSelect")), QString(), false, 0));
    const DataFilter filter = targetFilter();
    QSet<QString> listedCategories;
    for (Project* project : d->model.projects(filter, false)) {
        list.addSeparator();
        ProjectCategory* category = project->relatedCategory();
        if (category && !category->name().isEmpty() && !category->uniqueID().isEmpty() &&
            !listedCategories.contains(category->uniqueID())) {
            list.addItem(FormItem(category->name(), category->uniqueID(), false, 0));
            listedCategories.insert(category->uniqueID());
        }
        const int indentation = category ? 1 : 0;
        if (!project->uniqueID().isEmpty() && !project->name().isEmpty())
            list.addItem(FormItem(project->name(), project->uniqueID(),
                                  d->isSubTask && sameSource(project, d->task), indentation,
                                  RGBColor::fromHex(quint32(project->intValue(QStringLiteral("color"))))));
        if (d->isSubTask)
            continue;
        for (ATask* target : project->sortedTasks(filter)) {
            if (target->uniqueID().isEmpty() || target->name().isEmpty())
                continue;
            list.addItem(FormItem(target->name(), target->uniqueID(),
                                  sameSource(target, d->task) && target != d->task, indentation + 1));
        }
    }
    list.setSelectedIndex(0);
    add(d->related);

    d->doneButton->setTitle(localized(QStringLiteral("ConvertButton")));
    d->doneButton->setEnabled(false);
    add(d->doneButton);
    setDefaultButton(d->doneButton);
}

void ConvertTimedTasksForm::showProblem(const QString& text) {
    const QColor color = NamedColors::named(QStringLiteral("formWarningColor"));
    addNotice(text, {color.redF(), color.greenF(), color.blueF(), 1.0});
}

void ConvertTimedTasksForm::convert() {
    if (!d->editableAtOpen) {
        performAction(Event::close);
        return;
    }
    removeNotices();
    if (d->converted) {
        saveAndSync();
        return;
    }
    auto* task = fetch<TimedTask>(d->context(), d->taskID);
    if (!task || task->isDeleted()) {
        showProblem(localized(QStringLiteral("ConvertTaskVanishedError")));
        return;
    }
    if (!AccessRights::canEdit(task)) {
        showProblem(localized(QStringLiteral("FormNoEditRightsError")));
        return;
    }
    const QString targetID = d->related->selectedValue().value_or(QString());
    if (targetID.isEmpty())
        return;
    auto* target = fetch<AData>(d->context(), targetID);
    if (!target || target->isDeleted()) {
        showProblem(localized(QStringLiteral("ConvertTargetVanishedError")));
        return;
    }
    d->model.beginUndoGroup(title());
    d->model.convertTask(task, target);
    d->model.migrateRecordsOfTasksWithSubtasks();
    d->model.endUndoGroup();
    d->converted = true;
    d->targetID = targetID;
    if (d->analytics)
        d->analytics->track({QStringLiteral("convert"), QStringLiteral("task")}, std::nullopt, 0, true);
    saveAndSync();
}

void ConvertTimedTasksForm::saveAndSync() {
    if (cancelButton())
        cancelButton()->setEnabled(false);
    d->doneButton->setShowProgress(true);
    QPointer<ConvertTimedTasksForm> self(this);
    d->model.coreDataCoordinator().saveContextWithResult(&d->context(), 0, [self](bool saved) {
        if (!self)
            return;
        if (!saved) {
            self->d->doneButton->setShowProgress(false);
            if (self->cancelButton())
                self->cancelButton()->setEnabled(true);
            self->showProblem(localized(QStringLiteral("ConvertSaveFailedError")));
            return;
        }
        self->d->syncAll([self] {
            if (!self)
                return;
            self->d->doneButton->setShowProgress(false);
            // The converted task was replaced; its new parent stands for the change.
            ManagedObject* parent = fetch<AData>(self->d->context(), self->d->targetID);
            self->performAction(Event::close, parent ? QVariant::fromValue(parent) : QVariant());
        });
    });
}
