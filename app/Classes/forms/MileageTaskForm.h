#pragma once

#include "app/Classes/forms/TaskFormSupport.h"

#include "Vellum/Form.h"

#include <memory>
#include <optional>

class AData;
class FormElementButton;
class FormElementCheckBox;
class FormElementDropDown;
class FormElementMoneyInput;
class FormElementTextInput;
class MileageTask;

// Adds a mileage task to a project or edits one: name, project, rate per kilometre (per mile
// where the locale does not measure in metric units), planned budget and billing. Editing
// writes only what the user changed, so an untouched rate is never taken through miles and
// back.
class MileageTaskForm : public Form {
public:
    // Kilometres per mile, as 1 ÷ 0.621371192.
    static constexpr double kKilometresPerMile = 1.6093440006146922;

    // `task` to edit, or none for a new task in the project of `preselected`.
    MileageTaskForm(const TaskFormServices& services,
                    std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, MileageTask* task,
                    AData* preselected = nullptr);
    ~MileageTaskForm() override;

    std::optional<QString> validationError() const override;

    // The edited task; after a new one was saved, that one.
    MileageTask* task() const;

    FormElementDropDown* taskTypeElement() const;
    FormElementTextInput& nameElement() const;
    FormElementDropDown& projectsElement() const;
    FormElementMoneyInput& rateElement() const;
    FormElementMoneyInput& plannedBudgetElement() const;
    FormElementCheckBox& billableElement() const;
    FormElementButton& doneButton() const;

private:
    struct Private;
    void buildFormElements();
    void save();
    std::optional<QString> blockingProblem() const;

    std::unique_ptr<Private> d;
};
