#pragma once

#include "Vellum/Form.h"

#include <memory>

class FormElementDropDown;
class FormElementTextInput;
class FormTaskSelection;
class RecordsFilterModel;
class TeamMember;
class TeamMembersModel;

// Narrows the records of the period: projects and tasks, note text, billing, team member and
// the administrator's view mode. Edits the one records filter in place: every change is
// written at once and announced with the filter's `changed`, so the screen behind the form
// follows while it is open. Enter in the note search asks the presenter to close the form.
class RecordsFilterForm : public Form {
public:
    // Values of the billing drop-down beyond the billing states 0, 1 and 2.
    static constexpr qint64 billingAll = 100;
    static constexpr qint64 billingBillable = 101;
    static constexpr qint64 billingUnbillable = 102;
    // The member drop-down's entry for no member, and the admin view drop-down's values.
    static constexpr const char* allMembersValue = "-";
    static constexpr qint64 adminShowAll = 0;
    static constexpr qint64 adminShowAssigned = 1;

    // The filter outlives the form; without a members model the member list stays empty.
    RecordsFilterForm(RecordsFilterModel& recordsFilter, TeamMembersModel* members,
                      std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~RecordsFilterForm() override;

    Layout layout() const override { return Layout::topHeaders; }

    FormElementTextInput& noteSearchElement() const;
    FormElementDropDown& teamMemberElement() const;
    FormElementDropDown& billingElement() const;
    FormElementDropDown& teamAssignedElement() const;
    FormTaskSelection& taskSelectionElement() const;

private:
    struct Private;
    void buildElements();
    void setupHandlers();
    void membersLoaded(const QList<TeamMember>& members);
    void applyFilterChanges();
    void adminViewModeChanged();
    void projectsTasksChanged();

    std::unique_ptr<Private> d;
};
