#include "../teamscreen/TeamScreenFixture.h"

#include "app/Classes/preferences/PreferencesSyncForm.h"
#include "app/Classes/shell/WorldServices.h"
#include "app/Classes/team/APIClient.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormElementTextInput.h"
#include "web/WebServers.h"

#include <gtest/gtest.h>

namespace {

// The sync pane of a world that starts without a team server.
class PreferencesSyncFormTeamTest : public TeamScreenFixture {
protected:
    QString teamServerAddress() const override { return QString(); }

    // Types the address, uses it and waits until the pane has answered.
    static void use(PreferencesSyncForm& pane, const QString& address) {
        type(pane.teamServerElement(), address);
        click(pane.teamServerButton());
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !pane.teamServerButton().showProgress(); }, 20000));
        EXPECT_FALSE(pane.teamServerHintElement().isHidden());
    }
};

} // namespace

TEST_F(PreferencesSyncFormTeamTest, theTeamServerIsSetOnlyOnceItAnswersAsOneAndNotWhileSignedIn) {
    PreferencesSyncForm pane(WorldServices::preferences(*world), factory());
    EXPECT_EQ(pane.teamServerElement().value(), QString());
    EXPECT_TRUE(pane.teamServerHintElement().isHidden());

    PlainWebServer plain;
    use(pane, plain.baseURL());
    EXPECT_EQ(
        pane.teamServerHintElement().value(),
        localized(QStringLiteral("TeamServerNotATeamServer")).arg(plain.baseURL(), QStringLiteral("404")));
    use(pane, QStringLiteral("http://team.example.org/"));
    EXPECT_EQ(pane.teamServerHintElement().value(), localized(QStringLiteral("TeamServerAddressRefused")));
    EXPECT_EQ(world->localPreferences().teamServerURL(), QString()) << "no refused address is kept";
    EXPECT_EQ(world->apiClient().endpointURL(), QString());

    use(pane, QStringLiteral(" ") + server.baseURL());
    EXPECT_EQ(pane.teamServerHintElement().value(),
              localized(QStringLiteral("PreferencesTeamServerInUse"))
                  .arg(localized(QStringLiteral("MainMenuFile")).remove(QLatin1Char('&')),
                       localized(QStringLiteral("MainMenuTeamLogin"))));
    EXPECT_EQ(world->localPreferences().teamServerURL(), server.baseURL());
    EXPECT_EQ(world->apiClient().endpointURL(), server.baseURL());
    EXPECT_TRUE(server.requests("POST /v1/login").isEmpty()) << "the pane signs nobody in";

    signIn(memberJSON(QStringLiteral("m-1"), QStringLiteral("Mia")));
    pane.updateTeamSection();
    EXPECT_FALSE(pane.teamServerElement().enabled()) << "a signed-in member's tokens are that server's";
    EXPECT_FALSE(pane.teamServerButton().enabled());
}
