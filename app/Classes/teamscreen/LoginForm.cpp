#include "app/Classes/teamscreen/LoginForm.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamServerSetup.h"
#include "app/Classes/teamscreen/CreateTeamForm.h"
#include "app/Classes/teamscreen/ForgotPasswordForm.h"
#include "app/Classes/teamscreen/TeamFormSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>
#include <QtGui/QDesktopServices>

using namespace TeamFormSupport;

struct LoginForm::Private {
    TeamFormServices services;
    std::shared_ptr<FormElementHintText> errorHint;
    std::shared_ptr<FormElementTextInput> serverInput;
    std::shared_ptr<FormElementTextInput> emailInput;
    std::shared_ptr<FormElementTextInput> passwordInput;
    std::shared_ptr<FormElementDropDown> teamsInput;
    std::shared_ptr<FormElementButton> forgotPasswordInput;
    std::shared_ptr<FormElementButton> loginButton;
    std::shared_ptr<FormElementButton> browserLoginButton;
    std::shared_ptr<FormElementButton> createTeamButton;
    std::shared_ptr<FormElementHintText> teamHintElement;
    TeamServerSetup serverSetup{services.model.localPreferences(), services.apiClient};
    bool shouldSendActivationMail = false;
};

LoginForm::LoginForm(TeamFormServices services, std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(localized(QStringLiteral("TeamLoginHeadline")), viewFactory, 370, 0.64),
      d(new Private{std::move(services), makeErrorHint(*viewFactory), viewFactory->textInput(),
                    viewFactory->textInput(), viewFactory->textInput(), viewFactory->dropDown(),
                    viewFactory->button(), viewFactory->button(), viewFactory->button(),
                    viewFactory->button(), viewFactory->hintText()}) {
    setupElements();
    setupActions();
    showAddressProblem();
}

LoginForm::~LoginForm() = default;

void LoginForm::setupElements() {
    add(d->errorHint);
    d->serverInput->setLabel(localized(QStringLiteral("TeamLoginServer")));
    d->serverInput->setPlaceholder(localized(QStringLiteral("TeamLoginServerPlaceholder")));
    d->serverInput->setValue(d->services.model.localPreferences().teamServerURL());
    add(d->serverInput);
    d->emailInput->setLabel(localized(QStringLiteral("TeamLoginEmail")));
    d->emailInput->setType(TextInputType::email);
    add(d->emailInput);
    d->passwordInput->setLabel(localized(QStringLiteral("TeamLoginPassword")));
    d->passwordInput->setType(TextInputType::secure);
    add(d->passwordInput);
    d->teamsInput->setLabel(localized(QStringLiteral("TeamLoginSelectTeamLabel")));
    d->teamsInput->setHidden(true);
    add(d->teamsInput);
    d->loginButton->setTitle(localized(QStringLiteral("TeamLoginButton")));
    add(d->loginButton);
    d->browserLoginButton->setTitle(localized(QStringLiteral("TeamLoginBrowserButton")));
    d->browserLoginButton->setStyle(FormButtonStyle::textOnly);
    add(d->browserLoginButton);
    d->forgotPasswordInput->setTitle(localized(QStringLiteral("TeamLoginForgotPasswordButton")));
    d->forgotPasswordInput->setStyle(FormButtonStyle::textOnly);
    add(d->forgotPasswordInput);
    add(viewFactory()->separator());
    d->teamHintElement->setValue(localized(QStringLiteral("TeamCreateHint")));
    add(d->teamHintElement);
    d->createTeamButton->setAlignment(Qt::AlignLeft);
    d->createTeamButton->setTitle(localized(QStringLiteral("TeamLoginCreateButton")));
    add(d->createTeamButton);
    setDefaultButton(d->loginButton);
}

void LoginForm::setupActions() {
    QPointer<LoginForm> self(this);
    d->loginButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->login();
    });
    d->browserLoginButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->loginInBrowser();
    });
    d->forgotPasswordInput->setButtonClickedHandler([self](FormElementButton&) {
        if (!self)
            return;
        if (self->d->shouldSendActivationMail)
            self->resendActivationMail();
        else
            self->performAction(Event::showForm, formData(std::make_shared<ForgotPasswordForm>(
                                                     self->d->services, self->viewFactory())));
    });
    d->createTeamButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->performAction(Event::showForm, formData(std::make_shared<CreateTeamForm>(
                                                     self->d->services, self->viewFactory())));
    });
}

void LoginForm::login() {
    useAddress(*d->loginButton, [this] { signIn(); });
}

void LoginForm::loginInBrowser() {
    useAddress(*d->browserLoginButton, [this] { openSignInPage(); });
}

void LoginForm::useAddress(FormElementButton& button, std::function<void()> next) {
    d->errorHint->setHidden(true);
    button.setShowProgress(true);
    setNeedsRender(true);
    QPointer<LoginForm> self(this);
    d->serverSetup.use(d->serverInput->value(),
                       [self, &button, next = std::move(next)](const std::optional<QString>& problem) {
                           if (!self)
                               return;
                           if (!problem) {
                               next();
                               return;
                           }
                           button.setShowProgress(false);
                           self->showNotice(*problem);
                       });
}

void LoginForm::openSignInPage() {
    d->browserLoginButton->setShowProgress(false);
    const QUrl page = d->services.apiClient.beginAuthorizationCodeLogin();
    if (QDesktopServices::openUrl(page)) {
        setNeedsRender(true);
        return;
    }
    showNotice(localized(QStringLiteral("TeamLoginBrowserNotOpened")).arg(page.toString(QUrl::FullyEncoded)));
}

void LoginForm::showNotice(const QString& text) {
    d->errorHint->setValue(text);
    d->errorHint->setHidden(false);
    setNeedsRender(true);
}

bool LoginForm::showAddressProblem() {
    const std::optional<QString> refused = TeamServerSetup::refusal(d->serverInput->value());
    if (!refused)
        return false;
    showNotice(*refused);
    return true;
}

void LoginForm::signIn() {
    const QString email = d->emailInput->value();
    const QString password = d->passwordInput->value();
    QPointer<LoginForm> self(this);
    d->services.apiClient.login(email, password, chosenTeamID(*d->teamsInput),
                                [self](const TeamAPILoginResponse::Result& result) {
                                    if (self)
                                        self->handleLoginResult(result);
                                });
}

void LoginForm::handleLoginResult(const TeamAPILoginResponse::Result& result) {
    using Status = TeamAPILoginResponse::Status;
    d->loginButton->setShowProgress(false);
    AnalyticsTracker* analytics = d->services.analytics;
    switch (result.status) {
    case Status::success:
        track(analytics, {QStringLiteral("teamLogin"), QStringLiteral("success")});
        performAction(Event::close);
        return;
    case Status::invalid:
        track(analytics, {QStringLiteral("teamLogin"), QStringLiteral("invalid")});
        showError(*d->errorHint, QStringLiteral("TeamLoginError"));
        break;
    case Status::disabled:
        track(analytics, {QStringLiteral("teamLogin"), QStringLiteral("disabled")});
        showError(*d->errorHint, QStringLiteral("TeamLoginErrorDisabled"));
        break;
    case Status::notActivated:
        track(analytics, {QStringLiteral("teamLogin"), QStringLiteral("notActivated")});
        showError(*d->errorHint, QStringLiteral("TeamLoginErrorNotActivated"));
        d->forgotPasswordInput->setTitle(localized(QStringLiteral("TeamLoginResendActivationButton")));
        d->shouldSendActivationMail = true;
        break;
    case Status::multipleTeams:
        track(analytics, {QStringLiteral("teamLogin"), QStringLiteral("multipleTeams")});
        showError(*d->errorHint, QStringLiteral("TeamLoginSelectTeam"));
        d->teamsInput->setHidden(false);
        showTeams(*d->teamsInput, result.teams);
        break;
    }
    setNeedsRender(true);
}

void LoginForm::resendActivationMail() {
    const QString email = d->emailInput->value();
    d->errorHint->setHidden(true);
    d->forgotPasswordInput->setShowProgress(true);
    setNeedsRender(true);
    QPointer<LoginForm> self(this);
    d->services.apiClient.resendActivation(email, chosenTeamID(*d->teamsInput), [self, email](bool accepted) {
        if (self)
            self->handleActivationMailResult(accepted, email);
    });
}

void LoginForm::handleActivationMailResult(bool accepted, const QString& email) {
    d->forgotPasswordInput->setShowProgress(false);
    if (accepted) {
        showState(localized(QStringLiteral("TeamTitle")),
                  localized(QStringLiteral("TeamMemberUpdateActivationMailInfo")).arg(email));
        return;
    }
    showError(*d->errorHint, QStringLiteral("TeamLoginSelectTeam"));
    setNeedsRender(true);
}

FormElementHintText& LoginForm::errorHint() const {
    return *d->errorHint;
}
FormElementTextInput& LoginForm::serverInput() const {
    return *d->serverInput;
}
FormElementTextInput& LoginForm::emailInput() const {
    return *d->emailInput;
}
FormElementTextInput& LoginForm::passwordInput() const {
    return *d->passwordInput;
}
FormElementDropDown& LoginForm::teamsInput() const {
    return *d->teamsInput;
}
FormElementButton& LoginForm::forgotPasswordInput() const {
    return *d->forgotPasswordInput;
}
FormElementButton& LoginForm::loginButton() const {
    return *d->loginButton;
}
FormElementButton& LoginForm::browserLoginButton() const {
    return *d->browserLoginButton;
}
FormElementButton& LoginForm::createTeamButton() const {
    return *d->createTeamButton;
}
bool LoginForm::shouldSendActivationMail() const {
    return d->shouldSendActivationMail;
}
