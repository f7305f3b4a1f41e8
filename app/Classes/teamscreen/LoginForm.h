#pragma once

#include "app/Classes/team/TeamAPILoginResponse.h"
#include "app/Classes/teamscreen/TeamFormServices.h"
#include "Vellum/Form.h"

class FormElementButton;
class FormElementDropDown;
class FormElementHintText;
class FormElementTextInput;

// Signs in to a team account with e-mail and password at the team server whose address the
// form shows and takes: the address is checked, and asked whether a team server answers,
// before it is kept and anything of the account is sent. An account that belongs to several
// teams gets a choice of team for the next attempt; one not activated yet turns the
// forgotten-password button into one that resends the activation mail. The same address
// also takes a sign-in in the web browser, which the server sends back to the program's
// "velt://login" link. From here the user reaches the password reset and the team
// creation, as the next page of the container.
class LoginForm : public Form {
public:
    LoginForm(TeamFormServices services, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~LoginForm() override;

    void login();
    // Opens the server's sign-in page in the web browser, for a sign-in begun here.
    void loginInBrowser();
    void resendActivationMail();
    // Shows `text` in the error line: what keeps the address from being used, or what became
    // of a sign-in link.
    void showNotice(const QString& text);

    FormElementHintText& errorHint() const;
    FormElementTextInput& serverInput() const;
    FormElementTextInput& emailInput() const;
    FormElementTextInput& passwordInput() const;
    FormElementDropDown& teamsInput() const;
    FormElementButton& forgotPasswordInput() const;
    FormElementButton& loginButton() const;
    FormElementButton& browserLoginButton() const;
    FormElementButton& createTeamButton() const;
    bool shouldSendActivationMail() const;

private:
    void setupElements();
    void setupActions();
    // Says what keeps the address from being used; false when nothing does.
    bool showAddressProblem();
    // Checks and keeps the typed address, then runs `next`; shows what keeps it from being used.
    void useAddress(FormElementButton& button, std::function<void()> next);
    void signIn();
    void openSignInPage();
    void handleLoginResult(const TeamAPILoginResponse::Result& result);
    void handleActivationMailResult(bool accepted, const QString& email);

    struct Private;
    std::unique_ptr<Private> d;
};
