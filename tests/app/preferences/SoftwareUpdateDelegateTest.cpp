#include "FeedServer.h"

#include "app/Classes/preferences/SoftwareUpdateDelegate.h"

#include "Plinth/BundleVersion.h"
#include "Plinth/DeviceIdentifier.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(SoftwareUpdateDelegateTest, theFeedParametersNameTheDeviceAndTheVersionInOrder) {
    const QList<QVariantMap> parameters = SoftwareUpdateDelegate::feedParameters();
    ASSERT_EQ(parameters.size(), 2);
    EXPECT_EQ(parameters.at(0), (QVariantMap{{"key", "unique_id"}, {"value", DeviceIdentifier::uniqueID()}}));
    EXPECT_EQ(parameters.at(1).value("key"), QStringLiteral("version"));
    EXPECT_FALSE(parameters.at(1).value("value").toString().isEmpty());
    EXPECT_EQ(SoftwareUpdateDelegate(QString()).feedURLString(), QString()) << "no host, no feed";
    EXPECT_EQ(SoftwareUpdateDelegate(QStringLiteral("https://api.example/")).feedURLString(),
              QStringLiteral("https://api.example/v1/updates"));
}

TEST(SoftwareUpdateDelegateTest, onlyANewerVersionWithAWebPageIsAnnounced) {
    FeedServer server;
    SoftwareUpdateDelegate delegate(server.host());
    QObject receiver;
    QList<QVariantMap> announced;
    delegate.addObserver(
        &receiver, [&](EventProtocol*, const QVariant& data) { announced.append(data.toMap()); },
        SoftwareUpdateDelegate::Event::updateAvailable);
    const struct {
        const char* sentence;
        std::string body;
        bool announces;
    } cases[] = {
        {"a newer version", R"j({"version": "999.0", "url": "https://velt.example/download"})j", true},
        {"the same version", R"j({"version": "0.0.0", "url": "https://velt.example/download"})j", false},
        {"not JSON", "<html>update!</html>", false},
        {"a version of the wrong type", R"j({"version": 999, "url": "https://velt.example/download"})j", false},
        {"a script link", R"j({"version": "999.0", "url": "javascript:alert(1)"})j", false},
        {"a file link", R"j({"version": "999.0", "url": "file:///etc/passwd"})j", false},
        {"a reply of a megabyte", R"j({"version": "999.0", "url": "https://velt.example/", "x": ")j" +
                                      std::string(1 << 20, 'a') + R"j("})j", false},
    };
    for (const auto& c : cases) {
        announced.clear();
        server.setBody(c.body);
        const qsizetype asked = server.requests().size();
        delegate.checkForUpdates();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() > asked; })) << c.sentence;
        TestSupport::spinFor(100);
        EXPECT_EQ(announced.size(), c.announces ? 1 : 0) << c.sentence;
    }
    const FeedServer::Request first = server.requests().first();
    EXPECT_EQ(first.path, "/v1/updates");
    EXPECT_NE(first.query.find("unique_id="), std::string::npos);
    EXPECT_NE(first.query.find("version="), std::string::npos);
    EXPECT_TRUE(first.authorization.empty());
}
