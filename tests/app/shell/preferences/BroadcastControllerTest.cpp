#include "../../preferences/FeedServer.h"
#include "PreferencesFixture.h"

#include "app/Classes/preferences/BroadcastClient.h"
#include "app/Classes/preferences/BroadcastController.h"

#include "Plinth/BundleVersion.h"

#include <QtCore/QJsonDocument>

class BroadcastControllerTest : public PreferencesFixture {
protected:
    void SetUp() override {
        PreferencesFixture::SetUp();
        client = std::make_unique<BroadcastClient>(server.host());
        controller = std::make_unique<BroadcastController>(
            *client, model(), defaults(), [this](const Broadcast& broadcast, BroadcastController::Done done) {
                shown.append(broadcast.uniqueID);
                this->done = std::move(done);
                return true;
            });
    }
    void TearDown() override {
        controller.reset();
        client.reset();
        PreferencesFixture::TearDown();
    }
    // Checks and waits for the reply when a request is due; answers whether one was sent.
    bool check() {
        const qsizetype asked = server.requests().size();
        controller->checkForBroadcasts();
        if (!controller->isBusy())
            return false;
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !controller->isBusy(); }));
        return server.requests().size() > asked;
    }
    void advance(qint64 seconds) { Clock::setNowForTesting(Clock::now().addSecs(seconds)); }

    FeedServer server;
    std::unique_ptr<BroadcastClient> client;
    std::unique_ptr<BroadcastController> controller;
    QList<qint64> shown;
    BroadcastController::Done done;
};

TEST_F(BroadcastControllerTest, aCheckIsDueOnceADayAndAtOnceAfterAnUpdate) {
    server.setBody(R"({"data": []})");
    EXPECT_TRUE(check()) << "first run";
    EXPECT_NE(server.requests().last().query.find("last_id=0&"), std::string::npos);
    EXPECT_TRUE(server.requests().last().authorization.empty()) << "no team token";
    advance(86'400);
    EXPECT_FALSE(check()) << "a day or less later";
    advance(1);
    EXPECT_TRUE(check()) << "a second more";
    advance(3600);
    defaults().set(BroadcastController::lastBroadcastCheckVersionKey, QStringLiteral("0.9"));
    EXPECT_TRUE(check()) << "after an update";
    EXPECT_EQ(defaults().string(BroadcastController::lastBroadcastCheckVersionKey),
              BundleVersionShortString());
}

TEST_F(BroadcastControllerTest, itemsComeSmallestFirstAndOrdinaryOnesAreSkippedForUsersWithoutProjects) {
    server.setBody(R"({"data": [
        {"id": 7, "title": "Seven", "message": "m", "important": true},
        {"id": 5, "title": "Five", "message": "m", "important": true},
        {"id": 4, "title": "Ordinary", "message": "m"},
        {"id": 6, "title": "", "message": "m", "important": true},
        {"id": "8", "title": "no integer id", "message": "m", "important": true},
        {"id": 9, "message": "no title", "important": true}
    ]})");
    ASSERT_TRUE(check());
    EXPECT_EQ(shown, QList<qint64>{5});
    EXPECT_EQ(defaults().integer(BroadcastController::lastBroadcastIDKey), 4)
        << "the skipped one counts as read";

    done(5, true);
    TestSupport::spinFor(1200);
    EXPECT_EQ(shown, QList<qint64>{5}) << "read later stops the showing";
    EXPECT_EQ(defaults().integer(BroadcastController::lastBroadcastIDKey), 4);

    controller->showNextBroadcast();
    EXPECT_EQ(shown, (QList<qint64>{5, 6}));
    done(6, false);
    EXPECT_EQ(defaults().integer(BroadcastController::lastBroadcastIDKey), 6);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return shown.size() == 3; })) << "the next a second later";
    EXPECT_EQ(shown.last(), 7);

    controller->reset();
    EXPECT_FALSE(defaults().contains(BroadcastController::lastBroadcastIDKey));
    EXPECT_TRUE(check()) << "a reset asks again at once";
}

TEST_F(BroadcastControllerTest, aBrokenReplyGivesNothingButCountsAsACheck) {
    for (const char* body : {"not json", R"({"data": {"id": 1}})", R"({"items": []})"}) {
        defaults().remove(BroadcastController::lastBroadcastCheckTimeKey);
        server.setBody(body);
        EXPECT_TRUE(check()) << body;
        EXPECT_TRUE(shown.isEmpty()) << body;
        EXPECT_TRUE(defaults().doubleValue(BroadcastController::lastBroadcastCheckTimeKey)) << body;
    }
}

TEST(BroadcastTest, anItemNeedsAnIntegerIdATitleAndAMessage) {
    const struct {
        const char* sentence;
        const char* json;
        bool valid;
        bool hasURL;
        bool important;
    } cases[] = {
        {"complete",
         R"({"id": 1, "title": "t", "message": "m", "url": "https://a.example/", "important": true})", true,
         true, true},
        {"an empty title is a title", R"({"id": 1, "title": "", "message": "m"})", true, false, false},
        {"a url that is no URL", R"({"id": 1, "title": "t", "message": "m", "url": "::"})", true, false,
         false},
        {"a url that is no text", R"({"id": 1, "title": "t", "message": "m", "url": 5})", true, false, false},
        {"important that is no boolean", R"({"id": 1, "title": "t", "message": "m", "important": "yes"})",
         true, false, false},
        {"a fractional id", R"({"id": 1.5, "title": "t", "message": "m"})", false, false, false},
        {"no message", R"({"id": 1, "title": "t"})", false, false, false},
        {"no id", R"({"title": "t", "message": "m"})", false, false, false},
    };
    for (const auto& c : cases) {
        const std::optional<Broadcast> item =
            Broadcast::fromJSON(QJsonDocument::fromJson(QByteArray(c.json)).object());
        ASSERT_EQ(item.has_value(), c.valid) << c.sentence;
        if (!item)
            continue;
        EXPECT_EQ(item->url.has_value(), c.hasURL) << c.sentence;
        EXPECT_EQ(item->isImportant, c.important) << c.sentence;
    }
}
