#include "app/Classes/forms/TaskFormSupport.h"

#include "app/Classes/controls/AnalyticsTracker.h"
#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/Preferences.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/model/team/TeamSession.h"

#include "Plinth/Localization.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementDetailActionButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementMoneyInput.h"
#include "Vellum/FormElementSeparator.h"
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
