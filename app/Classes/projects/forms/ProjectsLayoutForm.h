#pragma once

#include "Vellum/Form.h"

class DataModel;
class FormElementCheckBox;
class FormElementDropDown;

// The display options of the projects outline: completed items and progress rings on this
// device, and the synced sort order. Every change applies at once and is announced as a
// change of the outline; the form has no Done button.
class ProjectsLayoutForm : public Form {
public:
    ProjectsLayoutForm(DataModel& model, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~ProjectsLayoutForm() override;

    Layout layout() const override { return Layout::topHeaders; }

    FormElementCheckBox& includeCompletedElement() const;
    FormElementCheckBox& showGraphicalProgressElement() const;
    FormElementDropDown& sortingElement() const;
    FormElementDropDown& sortingDirectionElement() const;

private:
    struct Private;
    // Stores the chosen value under `key` of the synced preferences and sorts the outline by it.
    void sortChanged(const QString& key, const FormElementDropDown& element);

    std::unique_ptr<Private> d;
};
