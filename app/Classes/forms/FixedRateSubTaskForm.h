#pragma once

#include "app/Classes/forms/TaskFormSupport.h"

#include "Vellum/Form.h"

#include <QtCore/QDateTime>

#include <memory>
#include <optional>

class AData;
class FixedRateSubTask;
class FixedRateTask;
class FormElementButton;
class FormElementCheckBox;
class FormElementDatePicker;
class FormElementDropDown;
class FormElementHintText;
class FormElementMoneyInput;
class FormElementMultilineTextInput;
class FormElementNumberInput;
class FormElementTextInput;

// Adds or edits a fixed-rate item: price, quantity, date, billing, note and, for an
// administrator's team item, the member it is booked for. The item belongs to a fixed-rate
// task (its group), chosen from the list or made anew with a name and a project. Editing
// writes only what the user changed; an item never loses its group.
class FixedRateSubTaskForm : public Form {
public:
    // Which type drop-down a new item's form shows: none, the task types (opened from a task
    // form) or the record types (opened from a record form).
    enum class Switch { none, taskTypes, recordTypes };

    // `item` to edit, or none for a new item with the object selected and the date chosen
    // when the user asked for it.
    FixedRateSubTaskForm(const TaskFormServices& services,
                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, FixedRateSubTask* item,
                         AData* preselected = nullptr, const std::optional<QDateTime>& preselectedDate = {},
                         Switch switches = Switch::none);
    ~FixedRateSubTaskForm() override;

    std::optional<QString> validationError() const override;

    // The value of the group entry that makes a new fixed-rate task.
    static QString newGroupIdentifier();

    // The group a new item is offered first.
    FixedRateTask* preselectedTask() const;
    // The edited item; after a new one was saved, that one.
    FixedRateSubTask* task() const;

    FormElementDropDown* typeElement() const;
    FormElementHintText* completedNoticeElement() const;
    FormElementDropDown& tasksElement() const;
    FormElementTextInput& newGroupNameElement() const;
    FormElementDropDown& projectsElement() const;
    FormElementTextInput& nameElement() const;
    FormElementDropDown& memberElement() const;
    FormElementDatePicker& dateElement() const;
    FormElementMoneyInput& priceElement() const;
    FormElementNumberInput& quantityElement() const;
    FormElementMultilineTextInput& noteElement() const;
    FormElementCheckBox& billableElement() const;
    FormElementButton& doneButton() const;

private:
    struct Private;
    void setupElements();
    void setupValueHandlers();
    void loadMembers(const std::optional<QString>& selectedID);
    void updateElements();
    void done();
    std::optional<QString> blockingProblem() const;

    std::unique_ptr<Private> d;
};
