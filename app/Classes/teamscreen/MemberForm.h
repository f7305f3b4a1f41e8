#pragma once

#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/team/TeamAPITeamUpdateResponse.h"
#include "app/Classes/teamscreen/TeamFormServices.h"
#include "Vellum/Form.h"

#include <optional>

class FormElementButton;
class FormElementDropDown;
class FormElementHintText;
class FormElementTextInput;
class PreferencesWorkingTimesForm;

// Creates a member, or edits one: another member (name, e-mail, role and, for an activated
// account, whether it is enabled) or the user's own record (name, e-mail, password). A save
// sends only what changed. The layout is fixed by the member and the session at creation.
class MemberForm : public Form {
public:
    MemberForm(TeamFormServices services, std::optional<TeamMember> member,
               std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~MemberForm() override;

    // Writes the last-sync line and drops the working-times form.
    void viewWillAppear() override;

    void save();
    void showWorkingTimes();
    void resendActivation();
    void logout();

    const std::optional<TeamMember>& member() const;
    FormElementHintText& errorHint() const;
    FormElementTextInput& nameInput() const;
    FormElementTextInput& emailInput() const;
    FormElementHintText& lastSyncHint() const;
    FormElementButton& resendActivationButton() const;
    FormElementButton& workingTimesButton() const;
    FormElementDropDown& roleInput() const;
    FormElementDropDown& statusInput() const;
    FormElementTextInput& passwordInput1() const;
    FormElementTextInput& passwordInput2() const;
    FormElementButton& doneButton() const;
    FormElementButton& logoutButton() const;
    PreferencesWorkingTimesForm* workingTimesForm() const;

private:
    void setupElements();
    void setupActions();
    void handleCreateResult(const TeamAPITeamUpdateResponse& response);
    void handleUpdateResult(const TeamAPITeamUpdateResponse& response, const TeamMember& member,
                            const std::optional<QString>& email);
    void showError(TeamAPITeamUpdateResponse::ErrorType error);

    struct Private;
    std::unique_ptr<Private> d;
};
