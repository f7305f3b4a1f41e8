#pragma once

#include "app/Classes/team/TeamAPILoginResponse.h"
#include "app/Classes/teamscreen/TeamFormServices.h"
#include "Vellum/Form.h"

class FormElementButton;
class FormElementDropDown;
class FormElementHintText;
class FormElementTextInput;

// Asks the team server to mail a password reset link; an address that belongs to accounts
// in several teams gets a choice of team for the next attempt. A sent mail ends in a state
// view; the container takes the form away.
class ForgotPasswordForm : public Form {
public:
    ForgotPasswordForm(TeamFormServices services,
                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~ForgotPasswordForm() override;

    void sendReset();

    FormElementHintText& errorHint() const;
    FormElementTextInput& emailInput() const;
    FormElementDropDown& teamsInput() const;
    FormElementButton& sendButton() const;

private:
    void handleResetResult(const TeamAPILoginResponse::Result& result);

    struct Private;
    std::unique_ptr<Private> d;
};
