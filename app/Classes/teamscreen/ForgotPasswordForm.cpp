#include "app/Classes/teamscreen/ForgotPasswordForm.h"

#include "app/Classes/team/APIClient.h"
#include "app/Classes/teamscreen/TeamFormSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

using namespace TeamFormSupport;

struct ForgotPasswordForm::Private {
    TeamFormServices services;
    std::shared_ptr<FormElementHintText> errorHint;
    std::shared_ptr<FormElementTextInput> emailInput;
    std::shared_ptr<FormElementDropDown> teamsInput;
    std::shared_ptr<FormElementHintText> resetHint;
    std::shared_ptr<FormElementButton> sendButton;
};

ForgotPasswordForm::ForgotPasswordForm(TeamFormServices services,
                                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(localized(QStringLiteral("TeamResetPasswordHeadline")), viewFactory, 370, 0.7),
      d(new Private{std::move(services), makeErrorHint(*viewFactory), viewFactory->textInput(),
                    viewFactory->dropDown(), viewFactory->hintText(), viewFactory->button()}) {
    add(d->errorHint);
    d->emailInput->setLabel(localized(QStringLiteral("TeamLoginEmail")));
    add(d->emailInput);
    d->teamsInput->setLabel(localized(QStringLiteral("TeamLoginSelectTeamLabel")));
    d->teamsInput->setHidden(true);
    add(d->teamsInput);
    d->resetHint->setValue(localized(QStringLiteral("TeamResetPasswordInstructions")));
    add(d->resetHint);
    d->sendButton->setTitle(localized(QStringLiteral("TeamResetPasswordSend")));
    add(d->sendButton);
    setDefaultButton(d->sendButton);
    QPointer<ForgotPasswordForm> self(this);
    d->sendButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->sendReset();
    });
}

ForgotPasswordForm::~ForgotPasswordForm() = default;

void ForgotPasswordForm::sendReset() {
    d->errorHint->setHidden(true);
    d->sendButton->setShowProgress(true);
    setNeedsRender(true);
    QPointer<ForgotPasswordForm> self(this);
    d->services.apiClient.requestPasswordReminder(d->emailInput->value(), chosenTeamID(*d->teamsInput),
                                                  [self](const TeamAPILoginResponse::Result& result) {
                                                      if (self)
                                                          self->handleResetResult(result);
                                                  });
}

void ForgotPasswordForm::handleResetResult(const TeamAPILoginResponse::Result& result) {
    using Status = TeamAPILoginResponse::Status;
    d->sendButton->setShowProgress(false);
    switch (result.status) {
    case Status::success:
        track(d->services.analytics, {QStringLiteral("forgotPassword"), QStringLiteral("requested")});
        showState(localized(QStringLiteral("TeamTitle")), localized(QStringLiteral("TeamResetPasswordSent")));
        return;
    case Status::multipleTeams:
        showError(*d->errorHint, QStringLiteral("TeamLoginSelectTeam"));
        d->teamsInput->setHidden(false);
        showTeams(*d->teamsInput, result.teams);
        break;
    case Status::invalid:
    case Status::disabled:
    case Status::notActivated:
        track(d->services.analytics, {QStringLiteral("forgotPassword"), QStringLiteral("invalidEmail")});
        showError(*d->errorHint, QStringLiteral("TeamResetPasswordInvalidEmail"));
        break;
    }
    setNeedsRender(true);
}

FormElementHintText& ForgotPasswordForm::errorHint() const {
    return *d->errorHint;
}
FormElementTextInput& ForgotPasswordForm::emailInput() const {
    return *d->emailInput;
}
FormElementDropDown& ForgotPasswordForm::teamsInput() const {
    return *d->teamsInput;
}
FormElementButton& ForgotPasswordForm::sendButton() const {
    return *d->sendButton;
}
