#pragma once

#include "Vellum/Form.h"

#include <memory>
#include <optional>

class AData;
class AnalyticsTracker;
class DataModel;
class FormElementButton;
class FormElementCheckBox;
class FormElementColorPicker;
class FormElementDropDown;
class FormElementDurationInput;
class FormElementFromToDatePicker;
class FormElementHintText;
class FormElementMoneyInput;
class FormElementTextInput;
class Project;
class ProjectCategory;
class TeamSharing;

// Creates a project or edits one: name, category (or a new one), colour, rate, plan,
// recurring budget, dates, rounding and tracking mode; a new project may copy the tasks of
// another. An administrator moves a project to or from the team with the share box, after a
// question. Editing writes only what the user changed, in one undo step; a project that
// changes sides is moved as a whole, and the undo stack is emptied once that succeeded.
class ProjectForm : public Form {
public:
    // `project` to edit, or none for a new project; `preselected` is the outline object
    // chosen when a new project was asked for. Without an analytics tracker nothing is
    // tracked.
    ProjectForm(DataModel& model, TeamSharing& sharing, AnalyticsTracker* analytics,
                std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, Project* project,
                AData* preselected = nullptr);
    ~ProjectForm() override;

    std::optional<QString> validationError() const override;

    // The category the preselected object implies.
    ProjectCategory* preselectedCategory() const;
    // The edited project; after a new one was saved, that one.
    Project* project() const;
    // Whether the question before a move to or from the team waits for its answer.
    bool isAsking() const;

    FormElementTextInput& nameElement() const;
    FormElementDropDown& categoryElement() const;
    FormElementTextInput& newCategoryNameElement() const;
    FormElementColorPicker& colorElement() const;
    FormElementMoneyInput& hourlyRateElement() const;
    FormElementHintText& hourlyRateHintElement() const;
    FormElementMoneyInput& plannedBudgetElement() const;
    FormElementDurationInput& plannedTimeElement() const;
    FormElementFromToDatePicker& startAndDueDateElement() const;
    FormElementDropDown& recurringElement() const;
    FormElementDropDown& recurringOffsetElement() const;
    FormElementHintText& recurringHintElement() const;
    FormElementDropDown& roundingMinutesElement() const;
    FormElementDropDown& roundingMethodElement() const;
    FormElementDropDown& trackingModeElement() const;
    FormElementHintText& trackingHintElement() const;
    FormElementDropDown& copyTasksElement() const;
    FormElementCheckBox& shareProjectElement() const;
    FormElementHintText& shareProjectHintElement() const;
    FormElementButton& doneButton() const;

    // The value of the category entry that creates a category.
    static QString newCategoryIdentifier();

private:
    struct Private;
    void buildElements();
    void addTeamSection();
    void installValueChangedHandlers();
    void updateRecurringElements();
    void updateTrackingHint();
    void updateColorFromCategory();
    void done();
    // `sharing`: true moves the project to the team, false takes it back, none leaves it.
    void save(std::optional<bool> sharing);
    // Why Done cannot save now, shown as a notice; none when it can.
    std::optional<QString> blockingProblem() const;
    void showProblem(const QString& text);
    void moveFinished(bool moved);

    std::unique_ptr<Private> d;
};
