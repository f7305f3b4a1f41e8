#pragma once

#include "app/Classes/forms/TaskFormSupport.h"

#include "Vellum/Form.h"

#include <memory>
#include <optional>

class FixedRateTask;
class FormElementButton;
class FormElementDropDown;
class FormElementMoneyInput;
class FormElementTextInput;

// Edits a fixed-rate task, the group of fixed-rate items: its name, its project and its
// planned budget. Editing writes only what the user changed, in one undo step.
class FixedRateTaskForm : public Form {
public:
    FixedRateTaskForm(const TaskFormServices& services,
                      std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, FixedRateTask* task);
    ~FixedRateTaskForm() override;

    std::optional<QString> validationError() const override;

    FormElementTextInput& nameElement() const;
    FormElementDropDown& projectsElement() const;
    FormElementMoneyInput& plannedBudgetElement() const;
    FormElementButton& doneButton() const;

private:
    struct Private;
    void setupElements();
    void done();
    std::optional<QString> blockingProblem() const;

    std::unique_ptr<Private> d;
};
