#pragma once

#include "app/Classes/projects/forms/ShareQuestion.h"
#include "Vellum/Form.h"

class AnalyticsTracker;
class DataModel;
class FormElementButton;
class FormElementCheckBox;
class FormElementColorPicker;
class FormElementHintText;
class FormElementTextInput;
class ProjectCategory;
class TeamSharing;

// Creates a category or edits one: its name, its colour (optionally given to all its
// projects) and, for a team, whether it belongs to the team. Moving an existing category to
// or from the team is asked first and goes through the team sharing, which saves at once and
// cannot be undone; a failed move is reported and keeps the form open.
class CategoryForm : public Form {
public:
    // No category adds one.
    CategoryForm(DataModel& model, TeamSharing& sharing,
                 std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, ProjectCategory* category,
                 AnalyticsTracker* analytics = nullptr, AskShareQuestion ask = askWithAlert);
    ~CategoryForm() override;

    FormElementTextInput& nameElement() const;
    FormElementColorPicker& colorElement() const;
    FormElementCheckBox& colorAllProjectsElement() const;
    FormElementCheckBox& shareCategoryElement() const;
    FormElementHintText& shareCategoryHintElement() const;
    FormElementButton& doneButton() const;

private:
    enum class ShareAction { unshare, share, none };
    struct Private;
    void setupElements();
    void updateDoneButton();
    void done();
    void save(ShareAction action);
    void shareChangeFailed();

    std::unique_ptr<Private> d;
};
