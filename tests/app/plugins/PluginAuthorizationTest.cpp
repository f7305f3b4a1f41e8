#include "app/Classes/plugins/PluginAuthorization.h"
#include "app/Classes/plugins/JavaScriptHelper.h"
#include "app/Classes/plugins/PluginSecrets.h"
#include "app/Classes/team/LockedKeychainStore.h"

#include "PluginRunFixture.h"
#include "team/TestKeyring.h"

namespace {

class PluginAuthorizationTest : public PluginRunFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(keyring.failure().toStdString(), "");
        PluginRunFixture::SetUp();
    }

    static std::optional<QString> code(const QString& pluginID) {
        return LockedKeychainStore(pluginKeychainPrefix(pluginID)).get(PluginAuthorization::codeKey());
    }
    static QUrl callback(const QString& query) {
        return QUrl(QStringLiteral("velt://export/lexoffice?") + query);
    }

    TestKeyring keyring;
};

TEST_F(PluginAuthorizationTest, theCodeIsKeptForThePluginWhoseScriptBeganTheAuthorisation) {
    const auto state = run("function main() { var s = velt.beginAuthorization();"
                           "velt.openURL('https://example.com/authorize?state=' + s); return s; }");
    ASSERT_TRUE(state);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return desktop->opened.size() == 1; }));

    EXPECT_EQ(PluginAuthorization::finish(callback(QStringLiteral("code=c-1&state=") + state->toString())),
              QStringLiteral("demo"));
    const auto read = run("function main() { return velt.getSecureValue('lexoffice_auth_code'); }");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toString(), QStringLiteral("c-1"));
    EXPECT_EQ(code(QStringLiteral("other")), std::nullopt);
}

TEST_F(PluginAuthorizationTest, callbacksWithoutAStateBegunHereOrWithoutCodeStoreNothing) {
    const QString state = PluginAuthorization::begin(QStringLiteral("demo"));
    for (const QString& query : {QStringLiteral("code=c-1"), QStringLiteral("code=c-1&state=forged"),
                                 QStringLiteral("code=c-1&state="), QStringLiteral("state=") + state}) {
        EXPECT_EQ(PluginAuthorization::finish(callback(query)), std::nullopt) << query.toStdString();
    }
    EXPECT_EQ(code(QStringLiteral("demo")), std::nullopt);
    EXPECT_EQ(PluginAuthorization::finish(callback(QStringLiteral("code=late&state=") + state)), std::nullopt)
        << "a state is used up by its first callback";

    const QString next = PluginAuthorization::begin(QStringLiteral("demo"));
    EXPECT_EQ(PluginAuthorization::finish(callback(QStringLiteral("code=a%2Bb&code=second&state=") + next)),
              QStringLiteral("demo"));
    EXPECT_EQ(code(QStringLiteral("demo")), QStringLiteral("a+b")) << "the first code, decoded";
    EXPECT_NE(PluginAuthorization::begin(QStringLiteral("demo")),
              PluginAuthorization::begin(QStringLiteral("demo")));
}

} // namespace
