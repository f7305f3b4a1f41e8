#include "app/Classes/forms/SharedFormElements.h"

#include "app/Classes/forms/CalendarNames.h"
#include "app/Classes/forms/RecordFormServices.h"
#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/AData.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/SourceType.h"
#include "app/Classes/model/ModelEnvironment.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"

#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "Vellum/Form.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementDurationInput.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

#include <cmath>

namespace {

// The preselected object, held by its identity so that a deleted one is passed on as none.
class WeakObject {
public:
    explicit WeakObject(AData* object)
        : m_context(object ? object->context() : nullptr), m_id(object ? object->objectID() : ObjectID()) {}

    AData* get() const {
        if (!m_context || !m_id.isValid())
            return nullptr;
        auto* object = dynamic_cast<AData*>(m_context->existingObject(m_id));
        return object && !object->isDeleted() ? object : nullptr;
    }

private:
    ObjectContext* m_context;
    ObjectID m_id;
};

std::shared_ptr<FormElementDropDown> typeDropDown(Form& form, const QString& label,
                                                  std::initializer_list<const char*> names, qint64 selected) {
    auto dropDown = form.viewFactory()->dropDown();
    dropDown->setLabel(localized(label));
    qint64 value = 1;
    for (const char* name : names)
        dropDown->addItem(FormItem::withIntValue(localized(QLatin1String(name)), value++));
    dropDown->setSelectedIntValue(selected);
    form.add(dropDown);
    return dropDown;
}

// The chosen value when it is one of the drop-down's 1 to `last`.
std::optional<qint64> chosenType(const FormElement& element, qint64 last) {
    const auto* dropDown = dynamic_cast<const FormElementDropDown*>(&element);
    const std::optional<qint64> value = dropDown ? dropDown->selectedIntValue() : std::nullopt;
    if (!value || *value < 1 || *value > last)
        return std::nullopt;
    return value;
}

void replaceForm(Form& form, std::shared_ptr<Form> next) {
    if (next)
        form.performAction(Form::Event::replaceForm, Form::formData(std::move(next)));
}

qint64 kindValue(RecurringPeriod::Kind kind) {
    return encodeRecurringPeriod(RecurringPeriod{kind, 0});
}

} // namespace

void disableIfTeamLoginMissing(Form& form, const ManagedObject* object, const TeamSession& session) {
    if (!dynamic_cast<const AData*>(object) && !dynamic_cast<const ATaskRecord*>(object))
        return;
    const QVariant source = object->value(QStringLiteral("source"));
    if (!source.isValid() || source.toLongLong() != qint64(SourceType::team))
        return;
    if (session.member())
        return;
    auto notice = form.viewFactory()->hintText();
    notice->setParseMarkdown(true);
    notice->setValue(localized(QStringLiteral("FormDisabledNotLoggedIn")));
    form.add(notice);
}

std::shared_ptr<FormElementDropDown> addTaskTypeElement(Form& form, const TaskFormServices& services,
                                                        TaskType selected, AData* preselectedData) {
    auto dropDown = typeDropDown(form, QStringLiteral("FormTaskTypeLabel"),
                                 {"FormTimedTask", "FormMileageTask", "FormFixedRateTask"}, qint64(selected));
    QPointer<Form> weakForm(&form);
    const WeakObject preselected(preselectedData);
    dropDown->setValueChanged([weakForm, services, preselected](FormElement& element) {
        const std::optional<qint64> type = chosenType(element, 3);
        if (!weakForm || !type)
            return;
        replaceForm(*weakForm,
                    makeNewTaskForm(TaskType(*type), services, weakForm->viewFactory(), preselected.get()));
    });
    form.add(form.viewFactory()->separator());
    return dropDown;
}

std::shared_ptr<FormElementDropDown> addRecordTypeElement(Form& form, const RecordFormServices& services,
                                                          RecordType selected, AData* preselectedData,
                                                          const std::optional<QDateTime>& preselectedDate) {
    auto dropDown = typeDropDown(form, QStringLiteral("FormRecordTypeLabel"),
                                 {"FormRecordTypeTimed", "FormRecordTypeMileage", "FormRecordTypeFixedRate",
                                  "FormRecordTypeNonWorking"},
                                 qint64(selected));
    QPointer<Form> weakForm(&form);
    const WeakObject preselected(preselectedData);
    dropDown->setValueChanged([weakForm, services, preselected, preselectedDate](FormElement& element) {
        const std::optional<qint64> type = chosenType(element, 4);
        if (!weakForm || !type)
            return;
        replaceForm(*weakForm, makeNewRecordForm(RecordType(*type), services, weakForm->viewFactory(),
                                                 preselected.get(), preselectedDate));
    });
    auto gap = form.viewFactory()->separator();
    gap->setTransparent(true);
    form.add(gap);
    return dropDown;
}

void configureRecurringElements(FormElementDropDown& recurring, FormElementDropDown& offset,
                                FormElementHintText& hint, const RecurringPeriod& period, bool enabled) {
    using Kind = RecurringPeriod::Kind;
    recurring.removeAllItems();
    recurring.setLabel(localized(QStringLiteral("DataRecurringBudgetLabel")));
    recurring.addItem(FormItem::withIntValue(localized(QStringLiteral("DataRecurringBudgetNone")), 0));
    recurring.addSeparator();
    const std::pair<const char*, Kind> kinds[] = {{"DataRecurringBudgetDaily", Kind::daily},
                                                  {"DataRecurringBudgetWeekly", Kind::weekly},
                                                  {"DataRecurringBudgetMonthly", Kind::monthly},
                                                  {"DataRecurringBudgetYearly", Kind::yearly}};
    for (const auto& [name, kind] : kinds)
        recurring.addItem(FormItem::withIntValue(localized(QLatin1String(name)), kindValue(kind)));
    recurring.setSelectedIntValue(kindValue(period.kind));
    recurring.setEnabled(enabled);

    const bool hasStart = period.kind != Kind::none && period.kind != Kind::daily;
    offset.setHidden(!hasStart);
    hint.setHidden(!hasStart);
    offset.setEnabled(enabled);
    hint.setParseMarkdown(true);

    offset.removeAllItems();
    offset.setLabel(localized(QStringLiteral("DataRecurringStart")));
    auto addNames = [&offset](const QStringList& names, const QString& format) {
        qint64 value = 1;
        for (const QString& name : names)
            offset.addItem(FormItem::withIntValue(localized(format).arg(name), value++));
    };
    switch (period.kind) {
    case Kind::weekly:
        addNames(standaloneWeekdayNames(), QStringLiteral("DataRecurringStartWeek"));
        break;
    case Kind::monthly:
        // Every month has these days.
        for (int day = 1; day <= 28; ++day)
            offset.addItem(FormItem::withIntValue(
                localized(QStringLiteral("DataRecurringStartMonth")).arg(ordinalNumber(day)), day));
        break;
    case Kind::yearly:
        addNames(standaloneMonthNames(), QStringLiteral("DataRecurringStartYear"));
        break;
    case Kind::none:
    case Kind::daily:
        break;
    }
    if (hasStart)
        offset.setSelectedIntValue(period.parameter);
    if (!offset.selectedIntValue())
        offset.setSelectedIndex(0);

    const std::optional<DateRange> current = recurrenceInterval(Clock::now(), 0, period);
    const WorldFormatter* formatter = ModelEnvironment::formatter();
    if (current && formatter)
        hint.setValue(localized(QStringLiteral("DataRecurringBudgetHint"))
                          .arg(formatter->date->string(current->from), formatter->date->string(current->to)));
}

RecurringPeriod chosenRecurringPeriod(const FormElementDropDown& recurring,
                                      const FormElementDropDown& offset) {
    const qint64 kind = recurring.selectedIntValue().value_or(0);
    const qint64 start =
        kind == kindValue(RecurringPeriod::Kind::none) ? 0 : offset.selectedIntValue().value_or(0);
    return decodeRecurringPeriod(kind + start).value_or(RecurringPeriod());
}

void linkTimeElements(const std::shared_ptr<FormElementDatePicker>& start,
                      const std::shared_ptr<FormElementDatePicker>& end,
                      const std::shared_ptr<FormElementDurationInput>& duration,
                      std::function<void(FormElement& changed)> onChange) {
    const std::weak_ptr<FormElementDatePicker> weakStart = start;
    const std::weak_ptr<FormElementDatePicker> weakEnd = end;
    const std::weak_ptr<FormElementDurationInput> weakDuration = duration;
    // Runs `rule` with the three elements while they all exist, then tells `onChange` when
    // the rule went through.
    auto handler = [weakStart, weakEnd, weakDuration, onChange](auto rule) {
        return [weakStart, weakEnd, weakDuration, onChange, rule](FormElement& changed) {
            const auto start = weakStart.lock();
            const auto end = weakEnd.lock();
            const auto duration = weakDuration.lock();
            if (!start || !end || !duration || !rule(*start, *end, *duration))
                return;
            if (onChange)
                onChange(changed);
        };
    };
    auto seconds = [](const FormElementDurationInput& duration) {
        return qint64(std::llround(duration.value()));
    };

    // The start's rule; `edited` when the user changed the start (not at the first run).
    auto startRule = [seconds](FormElementDatePicker& start, FormElementDatePicker& end,
                               FormElementDurationInput& duration, bool edited) {
        if (!start.value())
            return false;
        const std::optional<QDateTime> before = edited ? start.valueBeforeUserChange() : std::nullopt;
        if (!end.value()) {
            const QDateTime now = Clock::now();
            const qint64 running = start.value()->secsTo(now);
            duration.setValue(double(std::max<qint64>(running, 0)));
            // A running record cannot have started in the future.
            if (running < 0)
                start.setValue(now);
        } else if (duration.isLocked()) {
            end.setValue(start.value()->addSecs(seconds(duration)));
        } else if (before && Date::calendar().calendarDaysBetween(*before, *start.value()) != 0) {
            // The start moved to another day: the end moves with it and the record keeps its
            // length in time, as a calendar's date pickers do (also over a change of the clocks
            // and from a day to the next one of a record that passes midnight).
            const qint64 length = before->secsTo(*end.value());
            end.setValue(start.value()->addSecs(length));
            duration.setValue(double(length));
        } else {
            duration.setValue(double(start.value()->secsTo(*end.value())));
        }
        return true;
    };
    start->setValueChanged(handler([startRule](FormElementDatePicker& start, FormElementDatePicker& end,
                                               FormElementDurationInput& duration) {
        return startRule(start, end, duration, true);
    }));
    end->setValueChanged(handler([seconds](FormElementDatePicker& start, FormElementDatePicker& end,
                                           FormElementDurationInput& duration) {
        if (!start.value() || !end.value())
            return false;
        if (duration.isLocked())
            start.setValue(end.value()->addSecs(-seconds(duration)));
        else
            duration.setValue(double(start.value()->secsTo(*end.value())));
        return true;
    }));
    duration->setValueChanged(handler([seconds](FormElementDatePicker& start, FormElementDatePicker& end,
                                                FormElementDurationInput& duration) {
        if (!start.value())
            return false;
        if (!end.value())
            start.setValue(Clock::now().addSecs(-seconds(duration)));
        else if (end.lastChanged() >= start.lastChanged())
            start.setValue(end.value()->addSecs(-seconds(duration)));
        else
            end.setValue(start.value()->addSecs(seconds(duration)));
        return true;
    }));
    // Once at once: the duration matches the start and end as they are.
    if (startRule(*start, *end, *duration, false) && onChange)
        onChange(*start);
}
