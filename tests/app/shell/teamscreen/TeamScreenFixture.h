#pragma once

#include "../WorldFixture.h"

#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/shell/WorldServices.h"
#include "app/Classes/team/OAuth2Handler.h"

#include "PlinthWidgets/WarningAlert.h"
#include "Vellum/Form.h"
#include "Vellum/FormButtonCore.h"
#include "Vellum/FormCheckBoxCore.h"
#include "Vellum/FormDropDownCore.h"
#include "Vellum/FormElementState.h"
#include "Vellum/FormTextInputCore.h"
#include "Vellum/HeadlessFormViewFactory.h"

#include "team/TestKeyring.h"
#include "team/TestTeamServer.h"

#include <QtCore/QJsonDocument>

// A started world signed in to a team server of the test's own, its tokens in the test's
// Secret Service; the dialogs run headless. `logouts` counts the sign-outs the forms ask for.
class TeamScreenFixture : public WorldFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(keyring.failure().toStdString(), "");
        WorldFixture::SetUp();
        if (const QString address = teamServerAddress(); !address.isEmpty())
            defaults().set(LocalPreferences::key(QStringLiteral("teamServerURL")), address);
        startedWorld();
    }
    // The team server set up before the start; none when empty.
    virtual QString teamServerAddress() const { return server.baseURL(); }

    TeamFormServices services() {
        return WorldServices::team(*world, [this] { ++logouts; });
    }
    static std::shared_ptr<const FormViewFactoryProtocoll> factory() {
        return HeadlessFormViewFactory::shared();
    }

    // Signed in as `member` of the team "Crew".
    void signIn(const QJsonObject& member) {
        server.addAccount(member, QStringLiteral("secret"), QStringLiteral("Crew"));
        const auto tokens = server.grantTokens(member.value("id").toString());
        world->apiClient().oauth2Handler().updateCredentials(tokens.first, tokens.second);
        world->teamSession().setMember(TeamMember::decode(std::optional(member)));
        world->teamSession().setTeamName(QStringLiteral("Crew"));
    }
    static TeamMember decoded(const QJsonObject& json) { return *TeamMember::decode(std::optional(json)); }

    static void click(FormElementButton& button) { dynamic_cast<FormButtonCore&>(button).click(); }
    static void type(FormElementTextInput& input, const QString& text) {
        dynamic_cast<FormTextInputCore&>(input).textDidChange(text);
    }
    static void choose(FormElementDropDown& dropDown, qint64 value) {
        auto& core = dynamic_cast<FormDropDownCore&>(dropDown);
        for (qsizetype i = 0; i < core.numberOfItems(); ++i)
            if (core.item(i)->value() == QString::number(value))
                return core.choose(i);
        ADD_FAILURE() << "no entry " << value;
    }
    // The title of the state view the form shows; none while it shows its elements.
    static std::optional<QString> stateTitle(const Form& form) {
        for (const auto& element : form.elements())
            if (auto* state = dynamic_cast<FormElementState*>(element.get()))
                return state->title();
        return std::nullopt;
    }

    // Waits for the `count`th request to "METHOD /path" and hands over its JSON body.
    QJsonObject awaitRequest(const QByteArray& methodAndPath, int count = 1) {
        EXPECT_TRUE(
            TestSupport::waitUntil([&] { return server.requests(methodAndPath).size() >= count; }, 20000))
            << methodAndPath.toStdString();
        const auto seen = server.requests(methodAndPath);
        return seen.size() >= count ? seen.at(count - 1).json() : QJsonObject();
    }
    static TestTeamServer::Reply json(int status, const QJsonObject& body) {
        return {status, QJsonDocument(body).toJson(QJsonDocument::Compact)};
    }

    TestKeyring keyring;
    TestTeamServer server;
    int logouts = 0;
};
