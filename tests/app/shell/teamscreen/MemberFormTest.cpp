#include "TeamScreenFixture.h"

#include "app/Classes/forms/PreferencesWorkingTimesForm.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/teamscreen/MemberForm.h"

#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"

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

TEST_F(MemberFormTest, aMemberWithoutAdministratorRightsSignsOutFromTheForm) {
    QJsonObject self = memberJSON(QStringLiteral("m-2"), QStringLiteral("Bo"), 1, 0);
    self.insert("is_me", true);
    world->teamSession().setMember(decoded(self));
    MemberForm form(services(), decoded(self), factory());
    click(form.logoutButton());
    EXPECT_EQ(logouts, 1);
}
