#pragma once

#include "Vellum/Form.h"

class DataModel;
class DateFormatter;
class FormElementCheckBox;
class FormElementDatePicker;
class FormElementDropDown;
class FormElementHintText;

// The reminders pane: idle timeout, when the note dialog opens, reminders of deadlines and
// budgets, the times of the start-tracking, missing-records and lunch reminders, the
// end-tracking reminder and the break interval. All per device, written at once. A warning
// shows at the top when the desktop has no notification service.
class PreferencesReminderForm : public Form {
public:
    // `timeFormatter` writes the times in the hints.
    PreferencesReminderForm(DataModel& model, std::shared_ptr<DateFormatter> timeFormatter,
                            std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PreferencesReminderForm() override;

    // Durations in seconds offered for the idle timeout and the break reminders.
    static const QList<int>& intervalChoices();

    FormElementHintText& notificationAuthHint() const;
    FormElementDropDown& idleTimerElement() const;
    FormElementDropDown& noteDialogElement() const;
    FormElementCheckBox& deadlineElement() const;
    FormElementCheckBox& budgetElement() const;
    FormElementDatePicker& startTrackingElement() const;
    FormElementHintText& startTrackingHint() const;
    FormElementCheckBox& endTrackingElement() const;
    FormElementDatePicker& missingRecordsElement() const;
    FormElementHintText& missingRecordsHint() const;
    FormElementDropDown& breakReminderElement() const;
    FormElementDatePicker& lunchBreakElement() const;
    FormElementHintText& lunchReminderHint() const;

    void updateTimeHints();

private:
    struct Private;
    void buildElements();
    void installHandlers();
    void checkNotificationSettings();

    std::unique_ptr<Private> d;
};
