#include "TeamScreenFixture.h"

#include "app/Classes/forms/PreferencesWorkingTimesForm.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/team/TeamMembersModel.h"
#include "app/Classes/teamscreen/MemberForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormDurationInputCore.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"

#include <QtCore/QJsonArray>

namespace {

class MemberFormTest : public TeamScreenFixture {
protected:
    void SetUp() override {
        TeamScreenFixture::SetUp();
        signIn(admin);
    }

    // Saves and waits for the update the form sends; its body.
    QJsonObject saved(MemberForm& form, const QByteArray& reply = R"({"action":"updated"})") {
        server.script("PUT /v1/user", {{200, reply}});
        const int before = server.requests("PUT /v1/user").size();
        click(form.doneButton());
        const QJsonObject body = awaitRequest("PUT /v1/user", before + 1);
        TestSupport::waitUntil([&] { return !form.doneButton().showProgress(); }, 20000);
        return body;
    }

    QJsonObject admin = [] {
        QJsonObject json = memberJSON(QStringLiteral("m-admin"), QStringLiteral("Ada"), 1, 99);
        json.insert("is_me", true);
        return json;
    }();
};

bool shown(const FormElement& element, const Form& form) {
    for (const auto& added : form.elements())
        if (added.get() == &element)
            return !element.isHidden();
    return false;
}

} // namespace

TEST_F(MemberFormTest, theLayoutFollowsWhoIsEditedAndByWhom) {
    struct Case {
        const char* name;
        std::optional<QJsonObject> member;
        bool signedInAdmin;
        QString title;
        bool status, role, password, logout, resend, workingTimes;
    };
    QJsonObject self = memberJSON(QStringLiteral("m-2"), QStringLiteral("Bo"), 1, 0);
    self.insert("is_me", true);
    const QString selfTitle = localized(QStringLiteral("TeamEditMemberSelf"));
    const Case cases[] = {
        {"new", std::nullopt, true, localized(QStringLiteral("TeamCreateMember")), false, true, false, false,
         false, false},
        {"another, active", memberJSON(QStringLiteral("m-3"), QStringLiteral("Cy")), true,
         localized(QStringLiteral("TeamEditMember")), true, true, false, false, false, true},
        {"another, invited", memberJSON(QStringLiteral("m-4"), QStringLiteral("Di"), 0), true,
         localized(QStringLiteral("TeamEditMember")), false, true, false, false, true, true},
        {"self, administrator", admin, true, selfTitle, false, false, true, false, false, true},
        {"self, member", self, false, selfTitle + QStringLiteral(" (Crew)"), false, false, true, true, false,
         true},
        // A record without the server's flag is the user's by the signed-in member's identifier.
        {"self unflagged, administrator", memberJSON(QStringLiteral("m-admin"), QStringLiteral("Ada"), 1, 99),
         true, selfTitle, false, false, true, false, false, true},
        {"self unflagged, member", memberJSON(QStringLiteral("m-2"), QStringLiteral("Bo"), 1, 0), false,
         selfTitle + QStringLiteral(" (Crew)"), false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        world->teamSession().setMember(decoded(c.signedInAdmin ? admin : self));
        MemberForm form(services(), c.member ? std::optional(decoded(*c.member)) : std::nullopt, factory());
        EXPECT_EQ(form.title(), c.title) << c.name;
        EXPECT_EQ(shown(form.statusInput(), form), c.status) << c.name;
        EXPECT_EQ(shown(form.roleInput(), form), c.role) << c.name;
        EXPECT_EQ(shown(form.passwordInput1(), form), c.password) << c.name;
        EXPECT_EQ(shown(form.logoutButton(), form), c.logout) << c.name;
        EXPECT_EQ(shown(form.resendActivationButton(), form), c.resend) << c.name;
        EXPECT_EQ(shown(form.workingTimesButton(), form), c.workingTimes) << c.name;
    }
}

TEST_F(MemberFormTest, anUpdateCarriesOnlyWhatChanged) {
    MemberForm other(services(), decoded(memberJSON(QStringLiteral("m-3"), QStringLiteral("Cy"))), factory());
    choose(other.roleInput(), 99);
    EXPECT_EQ(saved(other), (QJsonObject{{"id", "m-3"}, {"role", 99}}));

    MemberForm disabled(services(), decoded(memberJSON(QStringLiteral("m-5"), QStringLiteral("Ed"), -1)),
                        factory());
    choose(disabled.statusInput(), -1);
    EXPECT_EQ(saved(disabled), (QJsonObject{{"id", "m-5"}})) << "the same state again is no change";
    choose(disabled.statusInput(), 1);
    type(disabled.emailInput(), QStringLiteral("ed@example.org"));
    EXPECT_EQ(saved(disabled), (QJsonObject{{"id", "m-5"}, {"email", "ed@example.org"}, {"activated", 1}}));

    MemberForm self(services(), decoded(admin), factory());
    type(self.nameInput(), QStringLiteral("Ada L."));
    EXPECT_EQ(saved(self), (QJsonObject{{"id", "m-admin"}, {"name", "Ada L."}}))
        << "empty passwords are not sent";
}

TEST_F(MemberFormTest, anInvitedMembersSaveSendsNoActivationState) {
    MemberForm form(services(), decoded(memberJSON(QStringLiteral("m-4"), QStringLiteral("Di"), 0)),
                    factory());
    EXPECT_EQ(form.lastSyncHint().value(),
              localized(QStringLiteral("TeamMemberLastSync"))
                  .arg(localized(QStringLiteral("TeamMemberActivatedHint")).arg(QStringLiteral("Di"))));
    type(form.nameInput(), QStringLiteral("Dina"));
    EXPECT_EQ(saved(form), (QJsonObject{{"id", "m-4"}, {"name", "Dina"}}));
}

TEST_F(MemberFormTest, passwordsThatDifferAreRefusedBeforeAnythingIsSent) {
    MemberForm form(services(), decoded(admin), factory());
    type(form.passwordInput1(), QStringLiteral("one"));
    type(form.passwordInput2(), QStringLiteral("two"));
    click(form.doneButton());
    EXPECT_EQ(form.errorHint().value(), localized(QStringLiteral("TeamCreateErrorPassword")));
    EXPECT_FALSE(form.errorHint().isHidden());
    type(form.passwordInput2(), QStringLiteral("one"));
    EXPECT_EQ(saved(form), (QJsonObject{{"id", "m-admin"}, {"password", "one"}}))
        << "the first request is the one with equal passwords";
}

TEST_F(MemberFormTest, theServersAnswerDecidesWhatFollows) {
    struct Case {
        QByteArray reply;
        int status;
        std::optional<const char*> stateKey;
        std::optional<const char*> errorKey;
        bool closes;
    };
    const Case cases[] = {
        {R"({"action":"updated"})", 200, std::nullopt, std::nullopt, true},
        {R"({"action":"change_mail_sent"})", 200, "TeamMemberUpdateEmailSuccessTitle", std::nullopt, false},
        {R"({"error":"duplicate_email"})", 400, std::nullopt, "TeamCreateErrorDuplicateEmail", false},
        {R"({"error":"not_allowed"})", 400, std::nullopt, "TeamCreateErrorNoAccessRights", false},
        {R"({"error":")", 400, std::nullopt, "TeamCreateErrorUnknown", false},
    };
    int sent = 0;
    for (const Case& c : cases) {
        MemberForm form(services(), decoded(memberJSON(QStringLiteral("m-3"), QStringLiteral("Cy"))),
                        factory());
        QObject receiver;
        int closed = 0;
        form.addObserver(
            &receiver, [&](EventProtocol*, const QVariant&) { ++closed; }, Form::Event::close);
        type(form.emailInput(), QStringLiteral("cy@example.org"));
        server.script("PUT /v1/user", {{c.status, c.reply}});
        click(form.doneButton());
        awaitRequest("PUT /v1/user", ++sent);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form.doneButton().showProgress(); }, 20000));
        EXPECT_EQ(closed == 1, c.closes) << c.reply.toStdString();
        EXPECT_EQ(stateTitle(form),
                  c.stateKey ? std::optional(localized(QLatin1String(*c.stateKey))) : std::nullopt);
        if (c.errorKey) {
            EXPECT_EQ(form.errorHint().value(), localized(QLatin1String(*c.errorKey)));
        }
    }
}

TEST_F(MemberFormTest, aNewMemberIsCreatedWithNameAddressAndRole) {
    MemberForm form(services(), std::nullopt, factory());
    type(form.nameInput(), QStringLiteral("Fay <i>"));
    type(form.emailInput(), QStringLiteral("fay@example.org"));
    choose(form.roleInput(), 99);
    choose(form.statusInput(), 1);
    server.script("POST /v1/user", {{200, "{}"}});
    click(form.doneButton());
    EXPECT_EQ(awaitRequest("POST /v1/user"),
              (QJsonObject{{"name", "Fay <i>"}, {"email", "fay@example.org"}, {"role", 99}}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return stateTitle(form).has_value(); }, 20000));
    EXPECT_EQ(stateTitle(form), localized(QStringLiteral("TeamMemberCreatedSuccessTitle")));
}

TEST_F(MemberFormTest, aCreationTheServerDidNotConfirmIsNotReportedAsDone) {
    const TestTeamServer::Reply replies[] = {{500, "{}"}, {503, {}}, {403, R"({"error":"not_allowed"})"}};
    int sent = 0;
    for (const TestTeamServer::Reply& reply : replies) {
        MemberForm form(services(), std::nullopt, factory());
        type(form.nameInput(), QStringLiteral("Fay"));
        type(form.emailInput(), QStringLiteral("fay@example.org"));
        server.script("POST /v1/user", {reply});
        click(form.doneButton());
        awaitRequest("POST /v1/user", ++sent);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form.doneButton().showProgress(); }, 20000));
        EXPECT_EQ(stateTitle(form).value_or(QString()).toStdString(), "") << reply.status;
        EXPECT_FALSE(form.errorHint().isHidden()) << reply.status;
        EXPECT_EQ(form.errorHint().value().toStdString(),
                  localized(QStringLiteral("TeamCreateErrorUnknown")).toStdString())
            << reply.status;
    }
}

TEST_F(MemberFormTest, theWorkingTimesOpenForTheMemberAndGoWhenTheFormShowsAgain) {
    MemberForm form(services(), decoded(memberJSON(QStringLiteral("m-3"), QStringLiteral("Cy"))), factory());
    QObject receiver;
    std::shared_ptr<Form> shownForm;
    form.addObserver(
        &receiver, [&](EventProtocol*, const QVariant& data) { shownForm = Form::formFrom(data); },
        Form::Event::showForm);
    click(form.workingTimesButton());
    ASSERT_NE(form.workingTimesForm(), nullptr);
    EXPECT_EQ(shownForm.get(), form.workingTimesForm());
    EXPECT_EQ(form.workingTimesForm()->member()->id(), QStringLiteral("m-3"));
    form.viewWillAppear();
    EXPECT_EQ(form.workingTimesForm(), nullptr);
}

TEST_F(MemberFormTest, workingTimesOpenedAgainStartFromTheTimesSavedBefore) {
    QJsonObject cy = memberJSON(QStringLiteral("m-3"), QStringLiteral("Cy"));
    cy.insert("working_times", QStringLiteral("0,3600,3600,3600,3600,3600,0"));
    MemberForm form(services(), decoded(cy), factory());
    // Opens the member's times, corrects one day of the current week, confirms and goes back
    // to the member form; the update sent.
    const auto correctDay = [&](int weekday, const QString& hours) {
        click(form.workingTimesButton());
        PreferencesConfigureWorkingTimesForm& current = form.workingTimesForm()->currentWorkingTimesForm();
        FormDurationInputCore* day = nullptr;
        for (const auto& input : current.dayInputs())
            if (input->tag() == weekday)
                day = dynamic_cast<FormDurationInputCore*>(input.get());
        WarningAlert::answerNextWith(WarningAlert::cancelButtonTag);
        day->clickLock();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !current.isLocked(); }));
        day->fieldTextDidChange(FormDurationInputCore::Field::hours, hours);
        day->fieldTextDidChange(FormDurationInputCore::Field::minutes, QStringLiteral("0"));
        const int before = server.requests("PUT /v1/user").size();
        click(current.confirmButton());
        const QJsonObject sent = awaitRequest("PUT /v1/user", before + 1);
        form.viewWillAppear();
        return sent;
    };
    server.script("PUT /v1/user", {{200, R"({"action":"updated"})"}, {200, R"({"action":"updated"})"}});
    QJsonObject saved = cy;
    saved.insert("working_times", QStringLiteral("0,7200,3600,3600,3600,3600,0"));
    const TestTeamServer::Reply list = json(200, {{"data", QJsonArray{admin, saved}}});
    server.script("GET /v1/team/members", {list, list, list});

    EXPECT_EQ(correctDay(1, QStringLiteral("2")).value("working_times").toString().toStdString(),
              "0,7200,3600,3600,3600,3600,0");
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const QList<TeamMember> members = world->membersModel().members();
            const qsizetype at = members.indexOf(decoded(cy));
            return at >= 0 && members.at(at).workingTimes() == saved.value("working_times").toString();
        },
        20000))
        << "the list refreshed after the save holds the new times";
    EXPECT_EQ(correctDay(2, QStringLiteral("3")).value("working_times").toString().toStdString(),
              "0,7200,10800,3600,3600,3600,0")
        << "the second correction keeps the first";
}

TEST_F(MemberFormTest, aMemberWithoutAdministratorRightsSignsOutFromTheForm) {
    QJsonObject self = memberJSON(QStringLiteral("m-2"), QStringLiteral("Bo"), 1, 0);
    self.insert("is_me", true);
    world->teamSession().setMember(decoded(self));
    MemberForm form(services(), decoded(self), factory());
    click(form.logoutButton());
    EXPECT_EQ(logouts, 1);
}
