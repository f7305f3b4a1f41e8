#include "app/Classes/forms/TaskFormSupport.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/FormItemBuilders.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/forms/ConvertTimedTasksForm.h"
#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/team/TeamSession.h"

#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDetailActionButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementFromToDatePicker.h"
#include "Vellum/FormElementMoneyInput.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRequiredText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <cmath>

void TaskFormServices::track(const QString& what) const {
    if (analytics)
        analytics->track({what, QStringLiteral("new")}, std::nullopt, 0, true);
}

RateUnit::RateUnit(const Preferences& preferences) {
    const qint64 timeFormat = preferences.intValue(QStringLiteral("timeFormat"));
    const double dayLength = preferences.doubleValue(QStringLiteral("workingDayLengthSeconds"));
    // A working day of no length shows rates per hour, so that no rate is divided by 0.
    perDay = (timeFormat == 2 || timeFormat == 3) && dayLength > 0 && std::isfinite(dayLength);
    factor = perDay ? dayLength / 3600.0 : 1.0;
    workingDayLength = perDay ? dayLength : 0;
}

void ShownHourlyRate::show(FormElementMoneyInput& rate, double hourly, const RateUnit& unit) {
    m_hourly = hourly;
    rate.setValue(hourly * unit.factor);
}

double ShownHourlyRate::hourly(const FormElementMoneyInput& rate, const RateUnit& unit) const {
    return m_hourly ? *m_hourly : rate.value() / unit.factor;
}

namespace TaskForms {

Project* projectOf(const AData* object) {
    if (auto* project = dynamic_cast<const Project*>(object))
        return const_cast<Project*>(project);
    if (auto* task = dynamic_cast<const ATask*>(object)) {
        ATask* parent = task->relatedTask();
        return parent && parent->relatedProject() ? parent->relatedProject() : task->relatedProject();
    }
    return nullptr;
}

bool isTeam(const AData* object) {
    return object && object->source() == qint64(SourceType::team);
}

bool isAdmin(const TeamSession& session) {
    const auto& member = session.member();
    return member && member->role() == TeamMember::Role::admin;
}

void addPleaseSelect(FormElementDropDown& dropDown) {
    dropDown.addItem(FormItem(localized(QStringLiteral("pleaseSelect")), QString(), false, 0));
}

void selectValueOrFirst(FormElementDropDown& dropDown, const QString& value) {
    dropDown.setSelectedValue(value);
    if (!dropDown.selectedIndex())
        dropDown.setSelectedIndex(0);
}

bool hasChoice(const FormElementDropDown& dropDown) {
    return !dropDown.selectedValue().value_or(QString()).isEmpty();
}

ManagedObject* chosenObject(const FormElementDropDown& dropDown, ObjectContext& context,
                            const QString& entityName) {
    const QString id = dropDown.selectedValue().value_or(QString());
    if (id.isEmpty())
        return nullptr;
    ManagedObject* object = fetch(context, entityName, id);
    return object && !object->isDeleted() ? object : nullptr;
}

Project* chosenProject(const FormElementDropDown& projects, ObjectContext& context) {
    return static_cast<Project*>(chosenObject(projects, context, Project::entityName()));
}

QString currencyCode(ObjectContext& context) {
    return Preferences::fetch(context)->stringValue(QStringLiteral("currencyCode"));
}

std::shared_ptr<FormElementSeparator> separator(const Form& form, const QString& labelKey) {
    auto element = form.viewFactory()->separator();
    if (!labelKey.isEmpty())
        element->setLabel(localized(labelKey));
    return element;
}

std::shared_ptr<FormElementDetailActionButton> lockButton(const Form& form, bool on, bool enabled) {
    auto lock = form.viewFactory()->stopLockButton();
    lock->setToolTip(localized(QStringLiteral("TimedTaskSetCustomizedCheckbox")));
    lock->setIsOnToolTip(localized(QStringLiteral("TimedTaskClearCustomizedCheckbox")));
    lock->setOn(on);
    lock->setEnabled(enabled);
    return lock;
}

void showWarning(Form& form, const QString& text) {
    const QColor color = NamedColors::named(QStringLiteral("formWarningColor"));
    form.addNotice(text, {color.redF(), color.greenF(), color.blueF(), 1.0});
}

void setupProjectsElement(FormElementDropDown& projects, DataModel& model, const QString& labelKey,
                          Project* listed, Project* selected) {
    projects.setLabel(localized(labelKey));
    addPleaseSelect(projects);
    projects.addSeparator();
    setProjectItems(projects, model, listed, false);
    selectValueOrFirst(projects, selected ? selected->uniqueID() : QString());
}

void setupRateElement(FormElementMoneyInput& rate, const std::shared_ptr<FormElementDetailActionButton>& lock,
                      const RateUnit& unit, const QString& currency) {
    rate.setLabel(localized(unit.perDay ? QStringLiteral("TimedTaskDailyRateLabel")
                                        : QStringLiteral("TimedTaskHourlyRateLabel")));
    rate.setCurrencyCode(currency);
    rate.setDetailElement(lock);
    rate.setEnabled(!lock->isOn());
}

void setupPlannedDurationElement(FormElementDurationInput& duration, const RateUnit& unit, double seconds) {
    duration.setLabel(localized(QStringLiteral("TimedTaskPlannedHoursLabel")));
    duration.setHideLock(true);
    duration.setWorkingDayLength(unit.workingDayLength);
    duration.setValue(seconds);
}

void setupPlannedBudgetElement(FormElementMoneyInput& budget, const QString& currency) {
    budget.setLabel(localized(QStringLiteral("TimedTaskPlannedBudgetLabel")));
    budget.setCurrencyCode(currency);
}

void setupBillableElement(FormElementCheckBox& billable, const QString& labelKey, const QString& offKey,
                          const QString& onKey, bool value) {
    billable.setLabel(localized(labelKey));
    billable.setTitle(localized(offKey));
    billable.setAlternateTitle(localized(onKey));
    billable.setValue(value);
}

void addStartAndDueDateElements(Form& form, std::shared_ptr<FormElementFromToDatePicker> dates,
                                const ATask* task) {
    form.add(separator(form, QStringLiteral("TimedTaskStartEndDateLabel")));
    dates->setLabel(localized(QStringLiteral("TimedTaskStartEndDateLabel")));
    dates->setShowsClearButton(true);
    dates->setFromValue(task ? task->dateValue(QStringLiteral("startDate")) : std::nullopt);
    dates->setToValue(task ? task->dateValue(QStringLiteral("dueDate")) : std::nullopt);
    form.add(std::move(dates));
}

void addConvertButton(Form& form, std::shared_ptr<FormElementButton> button, const QString& titleKey) {
    form.add(separator(form, QString()));
    button->setTitle(localized(titleKey));
    button->setAlignment(Qt::AlignLeft);
    button->setHasDestructiveAction(true);
    form.add(std::move(button));
}

void addDoneButton(Form& form, std::shared_ptr<FormElementButton> done) {
    done->setTitle(localized(QStringLiteral("doneButtonTitle")));
    form.add(done);
    form.setDefaultButton(std::move(done));
}

bool nameAndChoiceGiven(const FormElementTextInput& name, const FormElementDropDown& choice) {
    return FormRequiredText::hasRequiredText(name) && hasChoice(choice);
}

void linkDoneButton(const std::shared_ptr<FormElementButton>& done,
                    const std::shared_ptr<FormElementTextInput>& name,
                    const std::shared_ptr<FormElementDropDown>& choice) {
    auto update = [weakDone = std::weak_ptr(done), weakName = std::weak_ptr(name),
                   weakChoice = std::weak_ptr(choice)](FormElement&) {
        const auto done = weakDone.lock();
        const auto name = weakName.lock();
        const auto choice = weakChoice.lock();
        if (done && name && choice)
            done->setEnabled(nameAndChoiceGiven(*name, *choice));
    };
    name->setValueChanged(update);
    choice->setValueChanged(update);
    update(*name);
}

bool readyToWrite(Form& form, bool editableAtOpen,
                  const std::function<std::optional<QString>()>& blockingProblem) {
    if (!editableAtOpen) {
        form.performAction(Form::Event::close);
        return false;
    }
    form.removeNotices();
    if (const auto problem = blockingProblem()) {
        showWarning(form, *problem);
        return false;
    }
    if (const auto error = form.validationError()) {
        showWarning(form, *error);
        return false;
    }
    return true;
}

std::optional<QString> editedTaskProblem(ObjectContext& context, const QString& entityName,
                                         const QString& taskID) {
    if (taskID.isEmpty())
        return std::nullopt;
    const ManagedObject* found = fetch(context, entityName, taskID);
    if (!found || found->isDeleted())
        return localized(QStringLiteral("TaskVanishedError"));
    if (!AccessRights::canEdit(found))
        return localized(QStringLiteral("FormNoEditRightsError"));
    return std::nullopt;
}

bool choiceVanished(const FormElementDropDown& dropDown, const AData* chosen) {
    return hasChoice(dropDown) && !chosen;
}

std::optional<QString> projectChoiceError(const ATask* task, const Project* project,
                                          const TeamSession& session) {
    if (!task) {
        if (isTeam(project) && !isAdmin(session))
            return localized(QStringLiteral("FormUserCantCreateTaskError"));
        return std::nullopt;
    }
    if (!project || isTeam(project) != isTeam(task))
        return localized(QStringLiteral("FormProjectSourceTypesDoNotMatchError"));
    return std::nullopt;
}

void showConversion(Form& form, const TaskFormServices& services, TimedTask* task) {
    auto syncAll = services.syncAll;
    if (!syncAll)
        syncAll = [](std::function<void()> completion) { completion(); };
    form.performAction(Form::Event::showForm, Form::formData(std::make_shared<ConvertTimedTasksForm>(
                                                  *services.model, std::move(syncAll), services.analytics,
                                                  form.viewFactory(), task)));
}

void saveStartAndDueDate(ATask& task, const FormElementFromToDatePicker& dates) {
    const auto to = dates.toValue();
    const auto from = dates.fromValue();
    task.setValue(QStringLiteral("dueDate"), to ? QVariant(*to) : QVariant());
    task.setValue(QStringLiteral("startDate"), from ? QVariant(*from) : QVariant());
}

void saveModifierFlag(ATask& task, const FormElementDetailActionButton& lock, qint64 bit) {
    if (!lock.isOn())
        task.addModifierFlags(bit);
    else
        task.setValue(QStringLiteral("modifierFlags"), task.modifierFlags() & ~bit);
}

std::optional<QString> negativeAmountError(std::initializer_list<const FormElement*> amounts) {
    for (const FormElement* element : amounts) {
        if (!element || !element->hasChanges())
            continue;
        double amount = 0;
        if (const auto* duration = dynamic_cast<const FormElementDurationInput*>(element))
            amount = duration->value();
        else if (const auto* money = dynamic_cast<const FormElementMoneyInput*>(element))
            amount = money->value();
        if (amount < 0)
            return localized(QStringLiteral("FormNegativeAmountError")).arg(element->label());
    }
    return std::nullopt;
}

void couplePlannedValues(const FormElement& changed, FormElementMoneyInput& rate,
                         FormElementDurationInput& duration, FormElementMoneyInput& budget,
                         const RateUnit& unit) {
    const double hourly = rate.value() / unit.factor;
    if (&changed == &duration || &changed == &rate) {
        budget.setValue(hourly * duration.value() / 3600.0);
    } else if (&changed == &budget) {
        // The input shows whole minutes; the plan is what it shows.
        const double seconds = rate.value() > 0 ? budget.value() / hourly * 3600.0 : 0.0;
        duration.setValue(std::isfinite(seconds) ? std::floor(seconds / 60.0) * 60.0 : 0.0);
    }
}

} // namespace TaskForms
