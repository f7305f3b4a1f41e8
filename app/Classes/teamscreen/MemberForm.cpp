#include "app/Classes/teamscreen/MemberForm.h"

#include "app/Classes/forms/PreferencesWorkingTimesForm.h"
#include "app/Classes/forms/RecordFormElements.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/teamscreen/TeamFormSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementSeparator.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

using namespace TeamFormSupport;

namespace {

using ActiveState = TeamMember::ActiveState;
using Role = TeamMember::Role;

bool signedInAdministrator(const TeamSession& session) {
    return session.member() && session.member()->role() == Role::admin;
}

QString formTitle(const std::optional<TeamMember>& member, const TeamSession& session) {
    if (!member)
        return localized(QStringLiteral("TeamCreateMember"));
    if (!session.isSignedInMember(*member))
        return localized(QStringLiteral("TeamEditMember"));
    if (signedInAdministrator(session))
        return localized(QStringLiteral("TeamEditMemberSelf"));
    return localized(QStringLiteral("TeamEditMemberSelf")) + QStringLiteral(" (") +
           session.teamName().value_or(QString()) + QStringLiteral(")");
}

// The member's record as last heard of: times saved from an earlier working-times form come
// back through the member list (or, for the user, through the sync), not into this form's copy.
TeamMember latestRecord(const TeamMember& member, const TeamFormServices& services) {
    const QList<TeamMember> members = services.membersModel.members();
    if (const qsizetype at = members.indexOf(member); at >= 0)
        return members.at(at);
    if (services.teamSession.isSignedInMember(member) && services.teamSession.member())
        return *services.teamSession.member();
    return member;
}

} // namespace

struct MemberForm::Private {
    TeamFormServices services;
    std::optional<TeamMember> member;
    std::shared_ptr<FormElementHintText> errorHint;
    std::shared_ptr<FormElementTextInput> nameInput;
    std::shared_ptr<FormElementTextInput> emailInput;
    std::shared_ptr<FormElementHintText> lastSyncHint;
    std::shared_ptr<FormElementButton> resendActivationButton;
    std::shared_ptr<FormElementButton> workingTimesButton;
    std::shared_ptr<FormElementDropDown> roleInput;
    std::shared_ptr<FormElementHintText> roleHint;
    std::shared_ptr<FormElementDropDown> statusInput;
    std::shared_ptr<FormElementTextInput> passwordInput1;
    std::shared_ptr<FormElementTextInput> passwordInput2;
    std::shared_ptr<FormElementButton> doneButton;
    std::shared_ptr<FormElementButton> logoutButton;
    std::shared_ptr<PreferencesWorkingTimesForm> workingTimesForm;

    bool isSelf() const { return member && services.teamSession.isSignedInMember(*member); }
};

MemberForm::MemberForm(TeamFormServices services, std::optional<TeamMember> member,
                       std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(formTitle(member, services.teamSession), viewFactory, 420, 0.6),
      d(new Private{std::move(services), std::move(member), makeErrorHint(*viewFactory),
                    viewFactory->textInput(), viewFactory->textInput(), viewFactory->hintText(),
                    viewFactory->button(), viewFactory->button(), viewFactory->dropDown(),
                    viewFactory->hintText(), viewFactory->dropDown(), viewFactory->textInput(),
                    viewFactory->textInput(), viewFactory->button(), viewFactory->button(), nullptr}) {
    setupElements();
    setupActions();
    viewWillAppear();
}

MemberForm::~MemberForm() = default;

void MemberForm::setupElements() {
    const std::optional<TeamMember>& member = d->member;
    const bool self = d->isSelf();
    const bool administrator = signedInAdministrator(d->services.teamSession);
    const bool invited = member && member->activated() == ActiveState::notActived;
    const std::shared_ptr<const FormViewFactoryProtocoll>& factory = viewFactory();

    add(d->errorHint);
    d->nameInput->setLabel(localized(QStringLiteral("TeamMemberName")));
    d->nameInput->setValue(member ? member->name() : QString());
    add(d->nameInput);
    d->emailInput->setLabel(localized(QStringLiteral("TeamMemberEmail")));
    d->emailInput->setValue(member ? member->email() : QString());
    add(d->emailInput);
    d->resendActivationButton->setTitle(localized(QStringLiteral("TeamMemberResentActivationButton")));
    d->resendActivationButton->setAlignment(Qt::AlignLeft);
    d->resendActivationButton->setHidden(!invited);
    add(d->resendActivationButton);
    d->lastSyncHint->setParseMarkdown(true);
    d->lastSyncHint->setHidden(!member);
    add(d->lastSyncHint);
    add(factory->separator());

    d->statusInput->setLabel(localized(QStringLiteral("TeamMemberStatusTitle")));
    d->statusInput->addItem(FormItem::withIntValue(localized(QStringLiteral("TeamMemberStatusEnabled")), 1));
    d->statusInput->addItem(
        FormItem::withIntValue(localized(QStringLiteral("TeamMemberStatusDisabled")), -1));
    const bool enabled = member && member->activated() != ActiveState::disabled;
    d->statusInput->setSelectedIntValue(enabled ? 1 : -1);
    d->statusInput->setHidden(!member || self || !administrator || invited);
    add(d->statusInput);

    d->roleInput->setLabel(localized(QStringLiteral("TeamMemberRole")));
    d->roleInput->addItem(FormItem::withIntValue(localized(QStringLiteral("TeamMemberUser")), 0));
    d->roleInput->addItem(FormItem::withIntValue(localized(QStringLiteral("TeamMemberAdmin")), 99));
    d->roleInput->setSelectedIntValue(member && member->role() == Role::admin ? 99 : 0);
    d->roleInput->setHidden(self);
    add(d->roleInput);
    d->roleHint->setParseMarkdown(true);
    d->roleHint->setValue(localized(QStringLiteral("TeamMemberRoleHint")));
    d->roleHint->setHidden(self);
    add(d->roleHint);

    d->workingTimesButton->setTitle(localized(QStringLiteral("TeamMemberWorkingTimes")));
    d->workingTimesButton->setAlignment(Qt::AlignLeft);
    d->workingTimesButton->setHidden(!member);
    add(d->workingTimesButton);

    if (self) {
        std::shared_ptr<FormElementSeparator> passwordSeparator = factory->separator();
        passwordSeparator->setLabel(localized(QStringLiteral("TeamMemberChangePassword")));
        add(passwordSeparator);
        d->passwordInput1->setLabel(localized(QStringLiteral("TeamMemberPassword")));
        d->passwordInput1->setType(TextInputType::secure);
        d->passwordInput1->setPlaceholder(localized(QStringLiteral("TeamMemberPassword1")));
        add(d->passwordInput1);
        d->passwordInput2->setType(TextInputType::secure);
        d->passwordInput2->setPlaceholder(localized(QStringLiteral("TeamMemberPassword2")));
        add(d->passwordInput2);
    }

    d->doneButton->setTitle(localized(QStringLiteral("doneButtonTitle")));
    add(d->doneButton);
    setDefaultButton(d->doneButton);

    if (self && !administrator) {
        add(factory->separator());
        d->logoutButton->setTitle(localized(QStringLiteral("TeamMemberLogout")));
        d->logoutButton->setHasDestructiveAction(true);
        add(d->logoutButton);
    }
}

void MemberForm::setupActions() {
    QPointer<MemberForm> self(this);
    const auto handler = [self](void (MemberForm::*action)()) {
        return [self, action](FormElementButton&) {
            if (self)
                (self.data()->*action)();
        };
    };
    d->workingTimesButton->setButtonClickedHandler(handler(&MemberForm::showWorkingTimes));
    d->doneButton->setButtonClickedHandler(handler(&MemberForm::save));
    d->logoutButton->setButtonClickedHandler(handler(&MemberForm::logout));
    d->resendActivationButton->setButtonClickedHandler(handler(&MemberForm::resendActivation));
}

void MemberForm::viewWillAppear() {
    const std::optional<TeamMember>& member = d->member;
    const QString format = localized(QStringLiteral("TeamMemberLastSync"));
    QString text;
    if (member && member->lastSync()) {
        const WorldFormatter& formatter = d->services.formatter;
        text = format.arg(formatter.date->string(*member->lastSync()) + QStringLiteral(", ") +
                          formatter.time->string(*member->lastSync()));
    } else if (!member || member->activated() != ActiveState::notActived) {
        text = format.arg(localized(QStringLiteral("TeamMemberStatusNeverLoggedIn")));
    } else {
        // The name comes from the server: shown literally, never as Markdown.
        text = format.arg(
            localized(QStringLiteral("TeamMemberActivatedHint")).arg(escapedMarkdown(member->name())));
    }
    d->lastSyncHint->setValue(text);
    d->workingTimesForm.reset();
    setNeedsRender(true);
}

void MemberForm::showWorkingTimes() {
    if (!d->member)
        return;
    const TeamFormServices& services = d->services;
    d->workingTimesForm = std::make_shared<PreferencesWorkingTimesForm>(
        PreferencesWorkingTimesForm::Services{services.model, services.formatter, &services.apiClient,
                                              &services.membersModel, services.syncAll},
        latestRecord(*d->member, services), viewFactory());
    performAction(Event::showForm, formData(d->workingTimesForm));
}

void MemberForm::save() {
    if (d->passwordInput1->value() != d->passwordInput2->value()) {
        TeamFormSupport::showError(*d->errorHint, QStringLiteral("TeamCreateErrorPassword"));
        setNeedsRender(true);
        return;
    }
    d->doneButton->setShowProgress(true);
    setNeedsRender(true);
    const bool admin = d->roleInput->selectedIntValue() == static_cast<qint64>(Role::admin);
    QPointer<MemberForm> self(this);
    if (!d->member) {
        d->services.apiClient.createUser(d->nameInput->value(), d->emailInput->value(), admin,
                                         [self](const TeamAPITeamUpdateResponse& response) {
                                             if (self)
                                                 self->handleCreateResult(response);
                                         });
        return;
    }
    const TeamMember member = *d->member;
    APIClient::UserChanges changes{member.id()};
    if (d->nameInput->value() != member.name())
        changes.name = d->nameInput->value();
    if (d->emailInput->value() != member.email())
        changes.email = d->emailInput->value();
    if (!d->passwordInput1->value().isEmpty())
        changes.password = d->passwordInput1->value();
    if ((admin ? Role::admin : Role::user) != member.role() && !d->isSelf())
        changes.isAdmin = admin;
    // Only an activated account is enabled or disabled here; an invitation stays as it is.
    if (member.activated() != ActiveState::notActived && !d->statusInput->isHidden()) {
        const ActiveState chosen =
            d->statusInput->selectedIntValue() == -1 ? ActiveState::disabled : ActiveState::active;
        if (chosen != member.activated())
            changes.activated = chosen;
    }
    const std::optional<QString> email = changes.email;
    d->services.apiClient.updateUser(changes,
                                     [self, member, email](const TeamAPITeamUpdateResponse& response) {
                                         if (self)
                                             self->handleUpdateResult(response, member, email);
                                     });
}

void MemberForm::handleUpdateResult(const TeamAPITeamUpdateResponse& response, const TeamMember& member,
                                    const std::optional<QString>& email) {
    using Success = TeamAPITeamUpdateResponse::SuccessType;
    d->doneButton->setShowProgress(false);
    d->errorHint->setHidden(true);
    if (!response.success) {
        if (response.error)
            showError(*response.error);
        setNeedsRender(true);
        return;
    }
    switch (*response.success) {
    case Success::created:
    case Success::updated:
        if (d->services.teamSession.isSignedInMember(member) && d->services.syncAll)
            d->services.syncAll({});
        d->services.membersModel.refresh(true);
        performAction(Event::close);
        return;
    case Success::activationMailSent:
        showState(
            localized(QStringLiteral("TeamMemberUpdateEmailSuccessTitle")),
            localized(QStringLiteral("TeamMemberUpdateActivationMailInfo")).arg(email.value_or(QString())));
        return;
    case Success::changeEmailSent:
        showState(
            localized(QStringLiteral("TeamMemberUpdateEmailSuccessTitle")),
            localized(QStringLiteral("TeamMemberUpdateChangeEmailInfo")).arg(email.value_or(QString())));
        return;
    }
}

void MemberForm::handleCreateResult(const TeamAPITeamUpdateResponse& response) {
    d->doneButton->setShowProgress(false);
    d->errorHint->setHidden(true);
    // Only a reply the server confirmed means the member exists; any other is a failure.
    if (!response.success) {
        showError(response.error.value_or(TeamAPITeamUpdateResponse::ErrorType::unknown));
        setNeedsRender(true);
        return;
    }
    d->services.membersModel.refresh(true);
    showState(localized(QStringLiteral("TeamMemberCreatedSuccessTitle")),
              localized(QStringLiteral("TeamMemberUpdateActivationMailInfo")).arg(d->emailInput->value()));
}

void MemberForm::showError(TeamAPITeamUpdateResponse::ErrorType error) {
    using Error = TeamAPITeamUpdateResponse::ErrorType;
    QString key = QStringLiteral("TeamCreateErrorUnknown");
    switch (error) {
    case Error::invalidName:
        key = QStringLiteral("TeamCreateErrorName");
        break;
    case Error::invalidEmail:
        key = QStringLiteral("TeamCreateErrorEmail");
        break;
    case Error::duplicateEmail:
        key = QStringLiteral("TeamCreateErrorDuplicateEmail");
        break;
    case Error::notAllowed:
        key = QStringLiteral("TeamCreateErrorNoAccessRights");
        break;
    case Error::invalidPassword:
        key = QStringLiteral("TeamCreateErrorPasswordShort");
        break;
    case Error::passwordMismatch:
        key = QStringLiteral("TeamCreateErrorPassword");
        break;
    case Error::unknown:
        break;
    }
    TeamFormSupport::showError(*d->errorHint, key);
}

void MemberForm::resendActivation() {
    if (!d->member)
        return;
    d->resendActivationButton->setShowProgress(true);
    setNeedsRender(true);
    QPointer<MemberForm> self(this);
    const QString email = d->member->email();
    d->services.apiClient.resendActivation(email, d->member->teamId(), [self, email](bool accepted) {
        if (!self)
            return;
        self->d->resendActivationButton->setShowProgress(false);
        self->setNeedsRender(true);
        if (accepted)
            self->showState(localized(QStringLiteral("TeamTitle")),
                            localized(QStringLiteral("TeamMemberUpdateActivationMailInfo")).arg(email));
    });
}

void MemberForm::logout() {
    if (d->services.logout)
        d->services.logout();
    performAction(Event::close);
}

const std::optional<TeamMember>& MemberForm::member() const {
    return d->member;
}
FormElementHintText& MemberForm::errorHint() const {
    return *d->errorHint;
}
FormElementTextInput& MemberForm::nameInput() const {
    return *d->nameInput;
}
FormElementTextInput& MemberForm::emailInput() const {
    return *d->emailInput;
}
FormElementHintText& MemberForm::lastSyncHint() const {
    return *d->lastSyncHint;
}
FormElementButton& MemberForm::resendActivationButton() const {
    return *d->resendActivationButton;
}
FormElementButton& MemberForm::workingTimesButton() const {
    return *d->workingTimesButton;
}
FormElementDropDown& MemberForm::roleInput() const {
    return *d->roleInput;
}
FormElementDropDown& MemberForm::statusInput() const {
    return *d->statusInput;
}
FormElementTextInput& MemberForm::passwordInput1() const {
    return *d->passwordInput1;
}
FormElementTextInput& MemberForm::passwordInput2() const {
    return *d->passwordInput2;
}
FormElementButton& MemberForm::doneButton() const {
    return *d->doneButton;
}
FormElementButton& MemberForm::logoutButton() const {
    return *d->logoutButton;
}
PreferencesWorkingTimesForm* MemberForm::workingTimesForm() const {
    return d->workingTimesForm.get();
}
