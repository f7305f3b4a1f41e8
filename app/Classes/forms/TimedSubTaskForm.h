#pragma once

#include "app/Classes/forms/TaskFormSupport.h"

#include "Vellum/Form.h"

#include <memory>
#include <optional>

class FormElementButton;
class FormElementDetailActionButton;
class FormElementDropDown;
class FormElementDurationInput;
class FormElementFromToDatePicker;
class FormElementHintText;
class FormElementMoneyInput;
class FormElementTextInput;
class TimedSubTask;
class TimedTask;

// Edits a timed sub-task, or adds one below a timed task: name, parent task, rate (following
// the parent while its lock is on), planned time and budget coupled through the rate, and
// dates. Warns when the chosen parent has records of its own: they move into a sub-task of
// their own once the new sub-task is saved. Editing writes only what the user changed.
class TimedSubTaskForm : public Form {
public:
    // `task` to edit, or none for a new sub-task of `parent`.
    TimedSubTaskForm(const TaskFormServices& services,
                     std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, TimedSubTask* task,
                     TimedTask* parent);
    ~TimedSubTaskForm() override;

    std::optional<QString> validationError() const override;

    // The edited sub-task; after a new one was saved, that one.
    TimedSubTask* task() const;
    // Whether Done waits for the save that moves the parent's records.
    bool isSaving() const;

    FormElementTextInput& nameElement() const;
    FormElementDropDown& tasksElement() const;
    FormElementHintText& hasRecordsHintElement() const;
    FormElementMoneyInput& hourlyRateElement() const;
    FormElementDetailActionButton& hourlyRateLockButton() const;
    FormElementDurationInput& plannedDurationElement() const;
    FormElementMoneyInput& plannedBudgetElement() const;
    FormElementFromToDatePicker& startAndDueDateElement() const;
    FormElementButton& convertToTaskButton() const;
    FormElementButton& doneButton() const;

private:
    struct Private;
    void buildFormElements();
    void setupValueHandlers();
    void updateDoneButton();
    void refreshHourlyRate();
    void updatePlannedValues(const FormElement& changed);
    void updateRecordsHint();
    void convertToTask();
    void save();
    // The parent's records move into a sub-task of their own after an immediate save.
    void saveAndMoveRecords(TimedSubTask* task);
    std::optional<QString> blockingProblem() const;

    std::unique_ptr<Private> d;
};
