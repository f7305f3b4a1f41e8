#include "app/Classes/preferences/PreferencesReminderForm.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/preferences/PreferencesTexts.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/SharedClasses/NotificationController.h"

#include "platform/notify/NotificationCenter.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementDatePicker.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

namespace {

void addIntervalItems(FormElementDropDown& dropDown, const char* noneKey, const char* formatKey) {
    for (const int seconds : PreferencesReminderForm::intervalChoices()) {
        const QString name = seconds == 0 ? localized(QLatin1String(noneKey))
                                          : localized(QLatin1String(formatKey)).arg(minutesText(seconds));
        dropDown.addItem(FormItem::withIntValue(name, seconds));
    }
}

} // namespace

struct PreferencesReminderForm::Private {
    DataModel& model;
    std::shared_ptr<DateFormatter> timeFormatter;
    std::shared_ptr<FormElementDropDown> idleTimerElement;
    std::shared_ptr<FormElementHintText> idleTimerHint;
    std::shared_ptr<FormElementDropDown> noteDialogElement;
    std::shared_ptr<FormElementHintText> noteDialogHint;
    std::shared_ptr<FormElementCheckBox> deadlineElement;
    std::shared_ptr<FormElementCheckBox> budgetElement;
    std::shared_ptr<FormElementDatePicker> startTrackingElement;
    std::shared_ptr<FormElementHintText> startTrackingHint;
    std::shared_ptr<FormElementCheckBox> endTrackingElement;
    std::shared_ptr<FormElementDatePicker> missingRecordsElement;
    std::shared_ptr<FormElementHintText> missingRecordsHint;
    std::shared_ptr<FormElementDropDown> breakReminderElement;
    std::shared_ptr<FormElementHintText> breakReminderHint;
    std::shared_ptr<FormElementDatePicker> lunchBreakElement;
    std::shared_ptr<FormElementHintText> lunchReminderHint;
    std::shared_ptr<FormElementHintText> notificationAuthHint;

    LocalPreferences& local() const { return model.localPreferences(); }
};

PreferencesReminderForm::PreferencesReminderForm(DataModel& model,
                                                 std::shared_ptr<DateFormatter> timeFormatter,
                                                 std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(std::nullopt, viewFactory, 720, 0.5),
      d(new Private{model, std::move(timeFormatter), viewFactory->dropDown(), viewFactory->hintText(),
                    viewFactory->dropDown(), viewFactory->hintText(), viewFactory->checkBox(),
                    viewFactory->checkBox(), viewFactory->datePicker(), viewFactory->hintText(),
                    viewFactory->checkBox(), viewFactory->datePicker(), viewFactory->hintText(),
                    viewFactory->dropDown(), viewFactory->hintText(), viewFactory->datePicker(),
                    viewFactory->hintText(), viewFactory->hintText()}) {
    buildElements();
    updateTimeHints();
    checkNotificationSettings();
    installHandlers();
}

PreferencesReminderForm::~PreferencesReminderForm() = default;

const QList<int>& PreferencesReminderForm::intervalChoices() {
    static const QList<int> choices{0,    60,   120,  300,  600,  900,  1200,
                                    1500, 1800, 2700, 3600, 5400, 7200, 10800};
    return choices;
}

void PreferencesReminderForm::buildElements() {
    const LocalPreferences& local = d->local();
    const std::shared_ptr<const FormViewFactoryProtocoll>& factory = viewFactory();
    auto hint = [this](const std::shared_ptr<FormElementHintText>& element, const char* key) {
        element->setValue(localized(QLatin1String(key)));
        add(element);
    };
    auto separator = [&](const char* labelKey) {
        auto element = factory->separator();
        element->setLabel(localized(QLatin1String(labelKey)));
        add(element);
    };
    auto checkBox = [this](const std::shared_ptr<FormElementCheckBox>& element, const char* labelKey,
                           const char* titleKey, bool value) {
        element->setLabel(localized(QLatin1String(labelKey)));
        element->setTitle(localized(QLatin1String(titleKey)));
        element->setValue(value);
        add(element);
    };
    const QDateTime now = Clock::now();
    auto timePicker = [this](const std::shared_ptr<FormElementDatePicker>& element, const char* labelKey,
                             const QDateTime& prompt, const std::optional<QDateTime>& value) {
        element->setLabel(localized(QLatin1String(labelKey)));
        element->setMode(DatePickerMode::time);
        element->setShowsClearButton(true);
        element->setPromptValue(prompt);
        element->setValue(value);
        add(element);
    };

    const QColor warning = NamedColors::named(QStringLiteral("formWarningColor"));
    d->notificationAuthHint->setValue(localized(QStringLiteral("ReminderNotificationsDisabledHint")));
    d->notificationAuthHint->setTextColor({warning.redF(), warning.greenF(), warning.blueF(), 1.0});
    d->notificationAuthHint->setHidden(true);
    add(d->notificationAuthHint);

    d->idleTimerElement->setLabel(localized(QStringLiteral("PreferencesIdleTimeout")));
    addIntervalItems(*d->idleTimerElement, "PreferencesNoTimeout", "PreferencesIdleTimeoutOption");
    d->idleTimerElement->setSelectedIntValue(local.idleTimeSeconds());
    add(d->idleTimerElement);
    hint(d->idleTimerHint, "PreferencesIdleHint");

    d->noteDialogElement->setLabel(localized(QStringLiteral("PreferencesNoteDialog")));
    const struct {
        const char* key;
        int value;
    } noteOptions[] = {{"PreferencesNoteDialogNever", 3},
                       {"PreferencesNoteDialogStartTask", 0},
                       {"PreferencesNoteDialogStopTask", 1},
                       {"PreferencesNoteDialogStartAndStopTask", 2}};
    for (const auto& option : noteOptions)
        d->noteDialogElement->addItem(
            FormItem::withIntValue(localized(QLatin1String(option.key)), option.value));
    d->noteDialogElement->setSelectedIntValue(local.noteDialogOption());
    add(d->noteDialogElement);
    hint(d->noteDialogHint, "PreferencesNoteDialogHint");

    separator("PreferencesPlanningTitle");
    checkBox(d->deadlineElement, "PreferencesReminderDeadlineLabel", "PreferencesReminderDeadlineHint",
             local.reminderDeadlines());
    checkBox(d->budgetElement, "PreferencesReminderBudgetLabel", "PreferencesReminderBudgetHint",
             local.reminderBudgets());

    separator("PreferencesReminderWorkingDayTitle");
    timePicker(d->startTrackingElement, "PreferencesReminderStartTrackingLabel",
               Date::startOfStandardWorkingDay(now), local.reminderStartTracking());
    add(d->startTrackingHint);
    checkBox(d->endTrackingElement, "PreferencesReminderStopTrackingLabel",
             "PreferencesReminderStopTrackingHint", local.reminderEndTracking());
    timePicker(d->missingRecordsElement, "PreferencesReminderMissingRecordsLabel",
               Date::endOfStandardWorkingDay(now), local.reminderMissingRecords());
    add(d->missingRecordsHint);

    separator("PreferencesReminderBreakTitle");
    d->breakReminderElement->setLabel(localized(QStringLiteral("PreferencesReminderBreakLabel")));
    addIntervalItems(*d->breakReminderElement, "PreferencesReminderBreakDisabledItem",
                     "PreferencesReminderBreakItem");
    d->breakReminderElement->setSelectedIntValue(local.reminderBreakAfter());
    add(d->breakReminderElement);
    hint(d->breakReminderHint, "PreferencesReminderBreakHint");
    timePicker(d->lunchBreakElement, "PreferencesReminderLunchLabel", Date::midOfDay(now),
               local.reminderLunchBreak());
    add(d->lunchReminderHint);
}

void PreferencesReminderForm::updateTimeHints() {
    const struct {
        FormElementHintText& hint;
        const char* key;
        const FormElementDatePicker& picker;
    } hints[] = {
        {*d->startTrackingHint, "PreferencesReminderStartTrackingHint", *d->startTrackingElement},
        {*d->missingRecordsHint, "PreferencesReminderMissingRecordsHint", *d->missingRecordsElement},
        {*d->lunchReminderHint, "PreferencesReminderLunchHint", *d->lunchBreakElement},
    };
    for (const auto& entry : hints) {
        const QDateTime time = entry.picker.value().value_or(entry.picker.promptValue());
        entry.hint.setValue(localized(QLatin1String(entry.key)).arg(d->timeFormatter->string(time)));
    }
    setNeedsRender(true);
}

void PreferencesReminderForm::checkNotificationSettings() {
    QPointer<PreferencesReminderForm> self(this);
    NotificationController::center().notificationSettings([self](const NotificationSettings& answered) {
        // Without a notification service on the session bus nothing can be shown: to the
        // user that is the same as notifications denied.
        NotificationSettings settings = answered;
        if (settings.alertStyle == NotificationAlertStyle::none)
            settings.authorizationStatus = NotificationAuthorizationStatus::denied;
        NotificationController::storeNotificationSettings(
            settings, [self](NotificationAuthorizationStatus status) {
                if (!self)
                    return;
                self->d->notificationAuthHint->setHidden(status != NotificationAuthorizationStatus::denied);
                self->setNeedsRender(true);
            });
    });
}

void PreferencesReminderForm::installHandlers() {
    QPointer<PreferencesReminderForm> self(this);
    auto handler = [self](std::function<void(PreferencesReminderForm&, LocalPreferences&)> step) {
        return [self, step](FormElement&) {
            if (self)
                step(*self, self->d->local());
        };
    };
    auto announce = [](PreferencesReminderForm& form) {
        form.d->model.performAction(DataModel::Event::preferencesChanged);
    };
    auto authorize = [](PreferencesReminderForm&) {
        NotificationController::authorizeNotificationsIfNeeded();
    };

    d->idleTimerElement->setValueChanged(
        handler([announce](PreferencesReminderForm& form, LocalPreferences& local) {
            local.setIdleTimeSeconds(int(form.d->idleTimerElement->selectedIntValue().value_or(0)));
            announce(form);
        }));
    d->noteDialogElement->setValueChanged(
        handler([announce](PreferencesReminderForm& form, LocalPreferences& local) {
            const qint64 option = form.d->noteDialogElement->selectedIntValue().value_or(0);
            if (option < 0 || option > 3)
                return;
            local.setNoteDialogOption(int(option));
            announce(form);
        }));
    const struct {
        std::shared_ptr<FormElementCheckBox> element;
        void (LocalPreferences::*write)(bool);
    } boxes[] = {
        {d->deadlineElement, &LocalPreferences::setReminderDeadlines},
        {d->budgetElement, &LocalPreferences::setReminderBudgets},
        {d->endTrackingElement, &LocalPreferences::setReminderEndTracking},
    };
    for (const auto& box : boxes) {
        FormElementCheckBox* element = box.element.get();
        const auto write = box.write;
        box.element->setValueChanged(
            handler([element, write, authorize](PreferencesReminderForm& form, LocalPreferences& local) {
                (local.*write)(element->value());
                authorize(form);
            }));
    }
    d->breakReminderElement->setValueChanged(
        handler([authorize](PreferencesReminderForm& form, LocalPreferences& local) {
            local.setReminderBreakAfter(int(form.d->breakReminderElement->selectedIntValue().value_or(0)));
            authorize(form);
        }));
    const struct {
        std::shared_ptr<FormElementDatePicker> element;
        void (LocalPreferences::*write)(const std::optional<QDateTime>&);
    } pickers[] = {
        {d->startTrackingElement, &LocalPreferences::setReminderStartTracking},
        {d->missingRecordsElement, &LocalPreferences::setReminderMissingRecords},
        {d->lunchBreakElement, &LocalPreferences::setReminderLunchBreak},
    };
    for (const auto& picker : pickers) {
        FormElementDatePicker* element = picker.element.get();
        const auto write = picker.write;
        picker.element->setValueChanged(
            handler([element, write, authorize](PreferencesReminderForm& form, LocalPreferences& local) {
                (local.*write)(element->value());
                form.updateTimeHints();
                authorize(form);
            }));
    }
}

FormElementHintText& PreferencesReminderForm::notificationAuthHint() const {
    return *d->notificationAuthHint;
}
FormElementDropDown& PreferencesReminderForm::idleTimerElement() const {
    return *d->idleTimerElement;
}
FormElementDropDown& PreferencesReminderForm::noteDialogElement() const {
    return *d->noteDialogElement;
}
FormElementCheckBox& PreferencesReminderForm::deadlineElement() const {
    return *d->deadlineElement;
}
FormElementCheckBox& PreferencesReminderForm::budgetElement() const {
    return *d->budgetElement;
}
FormElementDatePicker& PreferencesReminderForm::startTrackingElement() const {
    return *d->startTrackingElement;
}
FormElementHintText& PreferencesReminderForm::startTrackingHint() const {
    return *d->startTrackingHint;
}
FormElementCheckBox& PreferencesReminderForm::endTrackingElement() const {
    return *d->endTrackingElement;
}
FormElementDatePicker& PreferencesReminderForm::missingRecordsElement() const {
    return *d->missingRecordsElement;
}
FormElementHintText& PreferencesReminderForm::missingRecordsHint() const {
    return *d->missingRecordsHint;
}
FormElementDropDown& PreferencesReminderForm::breakReminderElement() const {
    return *d->breakReminderElement;
}
FormElementDatePicker& PreferencesReminderForm::lunchBreakElement() const {
    return *d->lunchBreakElement;
}
FormElementHintText& PreferencesReminderForm::lunchReminderHint() const {
    return *d->lunchReminderHint;
}
