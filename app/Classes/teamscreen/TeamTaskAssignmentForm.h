#pragma once

#include "app/Classes/model/team/TeamMember.h"
#include "Vellum/Form.h"

#include <QtCore/QSet>

#include <functional>
#include <memory>

class DataModel;
class FormElementButton;
class FormElementHintText;
class FormTaskSelection;

// The team screen's right pane: the team's categories, projects and tasks with check boxes,
// an apply button and a hint while the team has no project. The screen writes which items
// the members selected in its table have and hears of every change and of the apply
// button; the form itself sends nothing.
class TeamTaskAssignmentForm : public Form {
public:
    // Data changes in a burst reload the outline once.
    static constexpr double reloadDelay = 0.1;

    TeamTaskAssignmentForm(DataModel& model, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~TeamTaskAssignmentForm() override;

    Layout layout() const override { return Layout::topHeaders; }
    // Shows whose assignments the outline holds: their names in the subtitle.
    void update(const QList<TeamMember>& members);
    void viewWillAppear() override;
    void updateNoProjectsHint();
    void reloadTasks();

    FormElementButton& saveChangesElement() const;
    FormElementHintText& noProjectsElement() const;
    FormTaskSelection& taskSelectionElement() const;

    std::function<void(TeamTaskAssignmentForm& form)> assignmentsChanged;
    std::function<void()> applyChangesButtonClicked;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
