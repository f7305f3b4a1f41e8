#pragma once

#include "app/Classes/forms/TaskFormSupport.h"

#include "Vellum/Form.h"

#include <memory>
#include <optional>

class AData;
class FormElementButton;
class FormElementCheckBox;
class FormElementDetailActionButton;
class FormElementDropDown;
class FormElementDurationInput;
class FormElementFromToDatePicker;
class FormElementHintText;
class FormElementMoneyInput;
class FormElementTextInput;
class Project;
class TimedTask;

// Adds a timed task to a project or edits one: name, project, rate, planned time and budget
// (coupled through the rate), recurring budget, dates, rounding and billing. Rate and rounding
// follow the project while their locks are on; a lock switched off makes the value the task's
// own. Editing writes only what the user changed, in one undo step. An edited task may be
// converted into a sub-task.
class TimedTaskForm : public Form {
public:
    // `task` to edit, or none for a new task in the project of `preselected`.
    TimedTaskForm(const TaskFormServices& services,
                  std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, TimedTask* task,
                  AData* preselected = nullptr);
    ~TimedTaskForm() override;

    std::optional<QString> validationError() const override;

    // The edited task; after a new one was saved, that one.
    TimedTask* task() const;
    // Whether the rate, rounding and their locks may be changed.
    bool settingsEditable() const;

    FormElementDropDown* taskTypeElement() const;
    FormElementTextInput& nameElement() const;
    FormElementDropDown& projectsElement() const;
    FormElementMoneyInput& hourlyRateElement() const;
    FormElementDetailActionButton& hourlyRateLockButton() const;
    FormElementDurationInput& plannedDurationElement() const;
    FormElementMoneyInput& plannedBudgetElement() const;
    FormElementDropDown& recurringElement() const;
    FormElementDropDown& recurringOffsetElement() const;
    FormElementHintText& recurringHintElement() const;
    FormElementFromToDatePicker& startAndDueDateElement() const;
    FormElementDropDown& roundingMinutesElement() const;
    FormElementDetailActionButton& roundingMinutesLockButton() const;
    FormElementDropDown& roundingMethodElement() const;
    FormElementDetailActionButton& roundingMethodLockButton() const;
    FormElementCheckBox& billableElement() const;
    FormElementButton& convertToSubtaskButton() const;
    FormElementButton& doneButton() const;

private:
    struct Private;
    void setupElements();
    void setupValueHandlers();
    void updateDoneButton();
    void updateHourlyRate();
    void updateRoundingMinutes();
    void updateRoundingMethod();
    void updatePlannedValues(const FormElement& changed);
    void updateRecurringElements();
    void convertToSubtask();
    void done();
    // Why Done cannot write now; none when it can.
    std::optional<QString> blockingProblem() const;

    std::unique_ptr<Private> d;
};
