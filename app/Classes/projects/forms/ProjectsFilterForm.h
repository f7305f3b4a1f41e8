#pragma once

#include "Vellum/Form.h"

class DataModel;
class FormElementButtonSelection;
class FormElementDropDown;
class FormElementTextInput;
class ProjectsFilterModel;

// The projects list's filter: search text, active, archived or all projects and, for a team
// administrator, everything or only the assigned objects. Every change goes to the filter
// model at once; Return in the search field closes the form.
class ProjectsFilterForm : public Form {
public:
    ProjectsFilterForm(DataModel& model, ProjectsFilterModel& projectsFilter,
                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~ProjectsFilterForm() override;

    Layout layout() const override { return Layout::topHeaders; }

    FormElementTextInput& projectSearchElement() const;
    FormElementButtonSelection& projectTypeElement() const;
    FormElementDropDown& teamAssignedElement() const;

private:
    struct Private;
    void buildFormElements();
    void setupValueHandlers();

    std::unique_ptr<Private> d;
};
