#include "app/Classes/teamscreen/CreateTeamForm.h"

#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/team/APIClient.h"
#include "app/Classes/teamscreen/TeamFormSupport.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementCheckBox.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"
#include "Vellum/FormRequiredText.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>
#include <QtCore/QTextBoundaryFinder>

using namespace TeamFormSupport;

struct CreateTeamForm::Private {
    TeamFormServices services;
    std::shared_ptr<FormElementHintText> errorHint;
    std::shared_ptr<FormElementTextInput> nameInput;
    std::shared_ptr<FormElementTextInput> emailInput;
    std::shared_ptr<FormElementTextInput> teamNameInput;
    std::shared_ptr<FormElementCheckBox> termsCheckbox;
    std::shared_ptr<FormElementCheckBox> newsletterCheckbox;
    std::shared_ptr<FormElementButton> createButton;
};

CreateTeamForm::CreateTeamForm(TeamFormServices services,
                               std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(localized(QStringLiteral("TeamCreateHeadline")), viewFactory, 370, 0.6),
      d(new Private{std::move(services), makeErrorHint(*viewFactory), viewFactory->textInput(),
                    viewFactory->textInput(), viewFactory->textInput(), viewFactory->checkBox(),
                    viewFactory->checkBox(), viewFactory->button()}) {
    add(d->errorHint);
    d->nameInput->setLabel(localized(QStringLiteral("TeamCreateName")));
    add(d->nameInput);
    d->emailInput->setLabel(localized(QStringLiteral("TeamCreateEmail")));
    d->emailInput->setType(TextInputType::email);
    add(d->emailInput);
    d->teamNameInput->setLabel(localized(QStringLiteral("TeamCreateTeamName")));
    add(d->teamNameInput);
    d->termsCheckbox->setTitle(localized(QStringLiteral("TeamTermsInfo")));
    d->termsCheckbox->setValue(false);
    add(d->termsCheckbox);
    d->newsletterCheckbox->setTitle(localized(QStringLiteral("TeamsNewsletterInfo")));
    d->newsletterCheckbox->setValue(false);
    add(d->newsletterCheckbox);
    d->createButton->setTitle(localized(QStringLiteral("TeamCreateButton")));
    add(d->createButton);
    setDefaultButton(d->createButton);

    QPointer<CreateTeamForm> self(this);
    d->createButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->createTeam();
    });
    d->termsCheckbox->setLinkClicked([self](const QUrl& url) {
        if (self)
            self->performAction(Event::showLink, url);
    });
}

CreateTeamForm::~CreateTeamForm() = default;

void CreateTeamForm::createTeam() {
    if (!d->termsCheckbox->value()) {
        showError(*d->errorHint, QStringLiteral("TeamCreateErrorTerms"));
        setNeedsRender(true);
        return;
    }
    d->createButton->setShowProgress(true);
    setNeedsRender(true);
    QPointer<CreateTeamForm> self(this);
    d->services.apiClient.createTeam(d->nameInput->value(), d->emailInput->value(), d->teamNameInput->value(),
                                     d->newsletterCheckbox->value(),
                                     [self](const TeamAPITeamCreateResponse& response) {
                                         if (self)
                                             self->handleCreateResult(response);
                                     });
}

void CreateTeamForm::handleCreateResult(const TeamAPITeamCreateResponse& response) {
    using Error = TeamAPITeamCreateResponse::ErrorType;
    d->createButton->setShowProgress(false);
    d->errorHint->setHidden(true);
    if (response.success) {
        track(d->services.analytics, {QStringLiteral("createTeam"), QStringLiteral("success")});
        showState(localized(QStringLiteral("TeamCreateSuccessTitle")),
                  localized(QStringLiteral("TeamCreateSuccessInfo")));
        return;
    }
    QString key = QStringLiteral("TeamCreateErrorUnknown");
    if (response.error) {
        const char* outcome = "";
        switch (*response.error) {
        case Error::teamName:
            outcome = "errorTeamName";
            key = QStringLiteral("TeamCreateErrorTeamName");
            break;
        case Error::name:
            outcome = "errorName";
            key = QStringLiteral("TeamCreateErrorName");
            break;
        case Error::email:
            outcome = "errorEmail";
            key = QStringLiteral("TeamCreateErrorEmail");
            break;
        }
        track(d->services.analytics, {QStringLiteral("createTeam"), QLatin1String(outcome)});
    }
    showError(*d->errorHint, key);
    setNeedsRender(true);
}

FormElementHintText& CreateTeamForm::errorHint() const {
    return *d->errorHint;
}
FormElementTextInput& CreateTeamForm::nameInput() const {
    return *d->nameInput;
}
FormElementTextInput& CreateTeamForm::emailInput() const {
    return *d->emailInput;
}
FormElementTextInput& CreateTeamForm::teamNameInput() const {
    return *d->teamNameInput;
}
FormElementCheckBox& CreateTeamForm::termsCheckbox() const {
    return *d->termsCheckbox;
}
FormElementCheckBox& CreateTeamForm::newsletterCheckbox() const {
    return *d->newsletterCheckbox;
}
FormElementButton& CreateTeamForm::createButton() const {
    return *d->createButton;
}

struct RenameTeamForm::Private {
    TeamFormServices services;
    std::shared_ptr<FormElementHintText> errorHint;
    std::shared_ptr<FormElementTextInput> teamNameInput;
    std::shared_ptr<FormElementButton> doneButton;
};

RenameTeamForm::RenameTeamForm(TeamFormServices services,
                               std::shared_ptr<const FormViewFactoryProtocoll> viewFactory)
    : Form(localized(QStringLiteral("RenameTeamTitle")), viewFactory, 420, 0.6),
      d(new Private{std::move(services), makeErrorHint(*viewFactory), viewFactory->textInput(),
                    viewFactory->button()}) {
    d->errorHint->setValue(localized(QStringLiteral("TeamCreateErrorTeamName")));
    add(d->errorHint);
    d->teamNameInput->setLabel(localized(QStringLiteral("RenameTeamName")));
    d->teamNameInput->setValue(d->services.teamSession.teamName().value_or(QString()));
    add(d->teamNameInput);
    d->doneButton->setTitle(localized(QStringLiteral("RenameTeamButton")));
    add(d->doneButton);
    setDefaultButton(d->doneButton);

    QPointer<RenameTeamForm> self(this);
    d->teamNameInput->setValueChanged([self](FormElement&) {
        if (self)
            self->updateDoneButton();
    });
    updateDoneButton();
    d->doneButton->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->rename();
    });
}

RenameTeamForm::~RenameTeamForm() = default;

int RenameTeamForm::perceivedLength(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

void RenameTeamForm::updateDoneButton() {
    // The blanks around a name are no part of it.
    d->doneButton->setEnabled(perceivedLength(FormRequiredText::requiredText(*d->teamNameInput)) >=
                              minimumNameLength);
    setNeedsRender(true);
}

void RenameTeamForm::rename() {
    d->doneButton->setShowProgress(true);
    setNeedsRender(true);
    QPointer<RenameTeamForm> self(this);
    d->services.apiClient.renameTeam(FormRequiredText::requiredText(*d->teamNameInput),
                                     [self](bool accepted) {
                                         if (self)
                                             self->handleRenameResult(accepted);
                                     });
}

void RenameTeamForm::handleRenameResult(bool accepted) {
    d->doneButton->setShowProgress(false);
    if (!accepted) {
        d->errorHint->setHidden(false);
        setNeedsRender(true);
        return;
    }
    track(d->services.analytics, {QStringLiteral("team"), QStringLiteral("renamed")});
    d->errorHint->setHidden(true);
    performAction(Event::close);
}

FormElementHintText& RenameTeamForm::errorHint() const {
    return *d->errorHint;
}
FormElementTextInput& RenameTeamForm::teamNameInput() const {
    return *d->teamNameInput;
}
FormElementButton& RenameTeamForm::doneButton() const {
    return *d->doneButton;
}
