#pragma once

#include "app/Classes/team/TeamAPITeamCreateResponse.h"
#include "app/Classes/teamscreen/TeamFormServices.h"
#include "Vellum/Form.h"

class FormElementButton;
class FormElementCheckBox;
class FormElementHintText;
class FormElementTextInput;

// Registers a new team with the person who creates it, once the terms are accepted. A
// registration ends in a state view telling what comes next; nobody is signed in.
class CreateTeamForm : public Form {
public:
    CreateTeamForm(TeamFormServices services, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~CreateTeamForm() override;

    void createTeam();

    FormElementHintText& errorHint() const;
    FormElementTextInput& nameInput() const;
    FormElementTextInput& emailInput() const;
    FormElementTextInput& teamNameInput() const;
    FormElementCheckBox& termsCheckbox() const;
    FormElementCheckBox& newsletterCheckbox() const;
    FormElementButton& createButton() const;

private:
    void handleCreateResult(const TeamAPITeamCreateResponse& response);

    struct Private;
    std::unique_ptr<Private> d;
};

// Renames the signed-in team; the name needs at least four characters as the user sees
// them. An accepted name closes the form; the request stores it in the session.
class RenameTeamForm : public Form {
public:
    static constexpr int minimumNameLength = 4;

    RenameTeamForm(TeamFormServices services, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~RenameTeamForm() override;

    // Characters as the user sees them: a flag or an accented letter made of several code
    // points counts once.
    static int perceivedLength(const QString& text);

    void rename();

    FormElementHintText& errorHint() const;
    FormElementTextInput& teamNameInput() const;
    FormElementButton& doneButton() const;

private:
    void updateDoneButton();
    void handleRenameResult(bool accepted);

    struct Private;
    std::unique_ptr<Private> d;
};
