#include "platform/clouddb/CloudDatabase.h"

#include "clouddb/FaultProxy.h"
#include "clouddb/TestCloudServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <mutex>

namespace {

// The answer of one asynchronous call, taken on the network thread and read on the test's.
template <typename T> class Answer {
public:
    void set(T value) {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }
    // Waits for the answer; fails the test when none comes.
    T wait() {
        const bool came = TestSupport::waitUntil(
            [this] {
                std::lock_guard lock(m_mutex);
                return m_value.has_value();
            },
            90000);
        EXPECT_TRUE(came) << "no answer";
        std::lock_guard lock(m_mutex);
        return m_value.value_or(T{});
    }

private:
    std::mutex m_mutex;
    std::optional<T> m_value;
};

using ErrorAnswer = Answer<std::optional<CloudError>>;

std::optional<CloudErrorCode> codeOf(const std::optional<CloudError>& error) {
    return error ? std::optional(error->code) : std::nullopt;
}

CloudRecord project(const QString& name, const QVariantMap& fields = {}) {
    return CloudRecord{name, QStringLiteral("Project"), {}, fields};
}

// Whether each of this process's TCP connections to `port` sends without Nagle's delay; none
// when it has no such connection.
QList<bool> sendsAtOnceTo(int port) {
    QList<bool> connections;
    for (const QString& name :
         QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System)) {
        const int fd = name.toInt();
        struct stat status {};
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode) ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
            ntohs(peer.sin_port) != port)
            continue;
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size);
        connections.append(noDelay != 0);
    }
    return connections;
}

} // namespace

// A database "velt-sync" on a server of the test's own, not made yet.
class CloudDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
        database.setConfiguration(server.configuration());
    }

    std::optional<CloudError> call(const std::function<void(CloudDatabase::ErrorCompletion)>& operation) {
        ErrorAnswer answer;
        operation([&answer](std::optional<CloudError> error) { answer.set(error); });
        return answer.wait();
    }
    void createZone() {
        const std::optional<CloudError> error = call([this](auto done) { database.createZone(done); });
        ASSERT_FALSE(error) << error->text().toStdString();
    }

    CloudDatabase::ModifyResult
    modify(const QList<CloudRecord>& save, const QStringList& remove = {},
           CloudDatabase::SavePolicy policy = CloudDatabase::SavePolicy::ifServerRecordUnchanged,
           QList<std::pair<CloudRecord, std::optional<CloudError>>>* perRecord = nullptr) {
        Answer<CloudDatabase::ModifyResult> answer;
        database.modifyRecords(
            save, remove, policy,
            [perRecord](const CloudRecord& record, std::optional<CloudError> error) {
                if (perRecord)
                    perRecord->append({record, error});
            },
            [&answer](CloudDatabase::ModifyResult result) { answer.set(result); });
        return answer.wait();
    }
    std::pair<QHash<QString, CloudRecord>, std::optional<CloudError>> fetch(const QStringList& names) {
        Answer<std::pair<QHash<QString, CloudRecord>, std::optional<CloudError>>> answer;
        database.fetchRecords(
            names, [&answer](QHash<QString, CloudRecord> records, std::optional<CloudError> error) {
                answer.set({records, error});
            });
        return answer.wait();
    }
    std::pair<CloudDatabase::ZoneChanges, std::optional<CloudError>>
    changes(const std::optional<ServerChangeToken>& since, int limit) {
        Answer<std::pair<CloudDatabase::ZoneChanges, std::optional<CloudError>>> answer;
        toldNext.reset();
        database.fetchZoneChanges(
            since, limit, [this](ServerChangeToken next) { toldNext = next; },
            [&answer](CloudDatabase::ZoneChanges changes, std::optional<CloudError> error) {
                answer.set({changes, error});
            });
        return answer.wait();
    }
    // The token the last changes() heard before its answer, to ask for the next batch with.
    std::optional<ServerChangeToken> toldNext;

    TestCloudServer server;
    CloudDatabase database;
};

TEST_F(CloudDatabaseTest, AZoneIsMissingMadeDeletedByAnotherMachineAndMadeAgain) {
    EXPECT_EQ(codeOf(call([this](auto done) { database.fetchZone(done); })), CloudErrorCode::zoneNotFound);
    createZone();
    EXPECT_FALSE(call([this](auto done) { database.fetchZone(done); }));
    createZone();

    QByteArray marker;
    ASSERT_EQ(server.request("GET", QStringLiteral("velt-sync/_local/velt-zone"), {}, &marker), 200);
    const QString rev = QJsonDocument::fromJson(marker).object().value(QStringLiteral("_rev")).toString();
    ASSERT_EQ(server.request("DELETE", QStringLiteral("velt-sync/_local/velt-zone?rev=") + rev), 200);
    EXPECT_EQ(codeOf(call([this](auto done) { database.fetchZone(done); })), CloudErrorCode::userDeletedZone);

    createZone();
    EXPECT_FALSE(call([this](auto done) { database.fetchZone(done); }));
    EXPECT_FALSE(call([this](auto done) { database.deleteZone(done); }));
    EXPECT_EQ(codeOf(call([this](auto done) { database.fetchZone(done); })), CloudErrorCode::zoneNotFound);
}

TEST_F(CloudDatabaseTest, RecordsKeepTheirValuesAndAStaleChangeTagIsRefusedWithTheServersRecord) {
    createZone();
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(978307200500, Qt::UTC);
    const QVariantMap fields{{QStringLiteral("name"), QStringLiteral("Web/Design #1")},
                             {QStringLiteral("revision"), 3},
                             {QStringLiteral("rate"), 12.5},
                             {QStringLiteral("billable"), true},
                             {QStringLiteral("start"), when},
                             {QStringLiteral("data"), QByteArray("\x00\xff", 2)},
                             {QStringLiteral("list"), QVariantList{QStringLiteral("a"), 2}}};
    const QString name = QStringLiteral("A#B///Project");
    QList<std::pair<CloudRecord, std::optional<CloudError>>> perRecord;
    const CloudDatabase::ModifyResult created =
        modify({project(name, fields)}, {}, CloudDatabase::SavePolicy::ifServerRecordUnchanged, &perRecord);
    ASSERT_FALSE(created.error);
    ASSERT_EQ(created.savedRecords.size(), 1);
    ASSERT_EQ(perRecord.size(), 1);
    EXPECT_FALSE(perRecord.first().second);
    const QString firstTag = created.savedRecords.first().changeTag;
    EXPECT_FALSE(firstTag.isEmpty());

    const auto [records, fetchError] = fetch({name});
    ASSERT_FALSE(fetchError);
    const CloudRecord read = records.value(name);
    EXPECT_EQ(read.changeTag, firstTag);
    EXPECT_EQ(read.recordType, QStringLiteral("Project"));
    for (auto it = fields.begin(); it != fields.end(); ++it)
        EXPECT_EQ(read.fields.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    EXPECT_EQ(read.fields.value(QStringLiteral("start")).toDateTime(), when);
    EXPECT_EQ(read.fields.value(QStringLiteral("data")).toByteArray(), QByteArray("\x00\xff", 2));

    CloudRecord changed = read;
    changed.fields.insert(QStringLiteral("name"), QStringLiteral("Changed"));
    ASSERT_FALSE(modify({changed}).error);

    // The same change tag again: the server's copy has moved on.
    perRecord.clear();
    CloudRecord stale = read;
    stale.fields.insert(QStringLiteral("name"), QStringLiteral("Stale"));
    const CloudDatabase::ModifyResult refused =
        modify({stale}, {}, CloudDatabase::SavePolicy::ifServerRecordUnchanged, &perRecord);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, CloudErrorCode::partialFailure);
    const CloudError* item = refused.error->itemError(name);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->code, CloudErrorCode::serverRecordChanged);
    ASSERT_TRUE(item->serverRecord);
    EXPECT_EQ(item->serverRecord->fields.value(QStringLiteral("name")), QStringLiteral("Changed"));
    ASSERT_EQ(perRecord.size(), 1);
    EXPECT_EQ(codeOf(perRecord.first().second), CloudErrorCode::serverRecordChanged);

    // Sent again as its answer was lost: the server holds just that, so it counts as saved.
    perRecord.clear();
    const CloudDatabase::ModifyResult resent =
        modify({changed}, {}, CloudDatabase::SavePolicy::ifServerRecordUnchanged, &perRecord);
    EXPECT_FALSE(resent.error);
    ASSERT_EQ(resent.savedRecords.size(), 1);
    EXPECT_EQ(resent.savedRecords.first().changeTag, fetch({name}).first.value(name).changeTag);
    ASSERT_EQ(perRecord.size(), 1);
    EXPECT_FALSE(perRecord.first().second);

    // A new record under a name the server holds is refused the same way.
    const CloudDatabase::ModifyResult duplicate = modify({project(name)});
    ASSERT_TRUE(duplicate.error);
    EXPECT_EQ(codeOf(duplicate.error->itemError(name) ? std::optional(*duplicate.error->itemError(name))
                                                      : std::nullopt),
              CloudErrorCode::serverRecordChanged);
}

TEST_F(CloudDatabaseTest, EachRowOfABulkAnswerGoesToTheRecordItNamesInWhateverOrderTheServerAnswers) {
    createZone();
    ASSERT_FALSE(modify({project(QStringLiteral("Gone///Project"))}).error);
    // The server's own validation refuses records marked so, and lists its refusals first.
    ASSERT_EQ(
        server.setValidation(QStringLiteral("velt-sync"), QStringLiteral("doc.fields && doc.fields.refuse")),
        201);
    QList<CloudRecord> records;
    QStringList refused;
    for (int i = 0; i < 24; ++i) {
        const bool refuse = i % 8 == 5;
        records.append(project(QStringLiteral("P%1///Project").arg(i), {{QStringLiteral("refuse"), refuse}}));
        if (refuse)
            refused.append(records.last().recordName);
    }
    QList<std::pair<CloudRecord, std::optional<CloudError>>> perRecord;
    const CloudDatabase::ModifyResult result =
        modify(records, {QStringLiteral("Gone///Project")},
               CloudDatabase::SavePolicy::ifServerRecordUnchanged, &perRecord);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, CloudErrorCode::partialFailure);
    QStringList failed = result.error->partialErrors->keys();
    failed.sort();
    refused.sort();
    EXPECT_EQ(failed, refused);
    EXPECT_EQ(result.deletedRecordNames, QStringList{QStringLiteral("Gone///Project")});

    QStringList names;
    for (const CloudRecord& record : records)
        names.append(record.recordName);
    const QHash<QString, CloudRecord> stored = fetch(names).first;
    EXPECT_EQ(stored.size(), 21);
    EXPECT_EQ(result.savedRecords.size(), 21);
    for (const CloudRecord& saved : result.savedRecords)
        EXPECT_EQ(saved.changeTag, stored.value(saved.recordName).changeTag)
            << saved.recordName.toStdString();
    ASSERT_EQ(perRecord.size(), 24);
    for (const auto& [record, error] : perRecord) {
        if (refused.contains(record.recordName)) {
            EXPECT_EQ(codeOf(error), CloudErrorCode::permissionFailure) << record.recordName.toStdString();
            EXPECT_TRUE(record.changeTag.isEmpty()) << record.recordName.toStdString();
        } else {
            EXPECT_FALSE(error) << record.recordName.toStdString();
            EXPECT_EQ(record.changeTag, stored.value(record.recordName).changeTag)
                << record.recordName.toStdString();
        }
    }
}

// A body of many pieces would otherwise wait for the server's delayed acknowledgement after
// its first piece.
TEST_F(CloudDatabaseTest, ALargeBulkSaveStoresEveryRecordAndLeavesItsConnectionsSendingAtOnce) {
    createZone();
    ASSERT_FALSE(modify({project(QStringLiteral("Gone///Project"))}).error);
    QList<CloudRecord> records;
    QStringList names;
    for (int i = 0; i < 120; ++i) {
        records.append(
            project(QStringLiteral("P%1///Project").arg(i),
                    {{QStringLiteral("name"), QStringLiteral("Project %1 ").arg(i).repeated(20)}}));
        names.append(records.last().recordName);
    }
    const CloudDatabase::ModifyResult result = modify(records, {QStringLiteral("Gone///Project")});
    ASSERT_FALSE(result.error) << result.error->text().toStdString();
    EXPECT_EQ(result.savedRecords.size(), 120);
    EXPECT_EQ(result.deletedRecordNames, QStringList{QStringLiteral("Gone///Project")});
    const QHash<QString, CloudRecord> stored = fetch(names).first;
    ASSERT_EQ(stored.size(), 120);
    for (const CloudRecord& record : records)
        EXPECT_EQ(stored.value(record.recordName).fields, record.fields) << record.recordName.toStdString();

    const QList<bool> connections = sendsAtOnceTo(server.port());
    ASSERT_FALSE(connections.isEmpty());
    EXPECT_FALSE(connections.contains(false));
}

TEST_F(CloudDatabaseTest, DeletingAMissingRecordFailsForThatItemOnly) {
    createZone();
    ASSERT_FALSE(
        modify({project(QStringLiteral("X///Project")), project(QStringLiteral("Y///Project"))}).error);
    const CloudDatabase::ModifyResult result =
        modify({}, {QStringLiteral("X///Project"), QStringLiteral("missing///Project")});
    EXPECT_EQ(result.deletedRecordNames, QStringList{QStringLiteral("X///Project")});
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->partialErrors->size(), 1);
    EXPECT_EQ(result.error->itemError(QStringLiteral("missing///Project"))->code,
              CloudErrorCode::unknownItem);

    const auto [records, error] = fetch({QStringLiteral("X///Project"), QStringLiteral("Y///Project")});
    EXPECT_EQ(records.keys(), QList<QString>{QStringLiteral("Y///Project")});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->itemError(QStringLiteral("X///Project"))->code, CloudErrorCode::unknownItem);
}

TEST_F(CloudDatabaseTest, TheChangeFeedComesInBatchesAndReportsDeletionsOnlyAfterAToken) {
    createZone();
    QList<CloudRecord> records;
    for (int i = 0; i < 5; ++i)
        records.append(project(QStringLiteral("P%1///Project").arg(i)));
    const CloudDatabase::ModifyResult saved = modify(records);
    ASSERT_FALSE(saved.error);
    ASSERT_FALSE(modify({}, {QStringLiteral("P0///Project")}).error);

    auto [first, firstError] = changes(std::nullopt, 3);
    ASSERT_FALSE(firstError);
    EXPECT_EQ(first.changedRecords.size(), 3);
    EXPECT_TRUE(first.deletedRecordNames.isEmpty()) << "no token: nothing to delete here";
    EXPECT_TRUE(first.moreComing);
    ASSERT_TRUE(first.token);
    ASSERT_TRUE(toldNext) << "the next batch can be asked for before this one is read";
    EXPECT_EQ(toldNext->epoch, first.token->epoch);
    EXPECT_EQ(toldNext->sequence, first.token->sequence);
    auto [second, secondError] = changes(*toldNext, 3);
    ASSERT_FALSE(secondError);
    EXPECT_EQ(first.changedRecords.size() + second.changedRecords.size(), 4);
    EXPECT_FALSE(second.moreComing);
    EXPECT_FALSE(toldNext) << "nothing follows the last batch";

    ASSERT_FALSE(modify({}, {QStringLiteral("P1///Project")}).error);
    auto [third, thirdError] = changes(second.token, 400);
    ASSERT_FALSE(thirdError);
    EXPECT_EQ(third.deletedRecordNames, QStringList{QStringLiteral("P1///Project")});

    // A token of an earlier zone of that name has expired.
    ServerChangeToken foreign = *third.token;
    foreign.epoch = QStringLiteral("another-epoch");
    EXPECT_EQ(codeOf(changes(foreign, 400).second), CloudErrorCode::changeTokenExpired);
    ServerChangeToken archived = *ServerChangeToken::fromArchive(third.token->archived());
    EXPECT_FALSE(changes(archived, 400).second);
}

TEST_F(CloudDatabaseTest, AChangedKeysSaveReplacesItsFieldsOverANewerRecordAndKeepsTheOthers) {
    createZone();
    const QString name = QStringLiteral("SharedDataUniqueID");
    ASSERT_FALSE(modify({CloudRecord{name,
                                     QStringLiteral("SharedDataRecord"),
                                     {},
                                     {{QStringLiteral("timers"), QByteArray("old")},
                                      {QStringLiteral("extra"), QStringLiteral("kept")}}}})
                     .error);
    // Written from a copy that never saw the server's change tag.
    const CloudDatabase::ModifyResult result =
        modify({CloudRecord{name,
                            QStringLiteral("SharedDataRecord"),
                            QStringLiteral("1-stale"),
                            {{QStringLiteral("timers"), QByteArray("new")}}}},
               {}, CloudDatabase::SavePolicy::changedKeys);
    EXPECT_FALSE(result.error);
    const CloudRecord read = fetch({name}).first.value(name);
    EXPECT_EQ(read.fields.value(QStringLiteral("timers")).toByteArray(), QByteArray("new"));
    EXPECT_EQ(read.fields.value(QStringLiteral("extra")).toString(), QStringLiteral("kept"));
}

TEST_F(CloudDatabaseTest, TheAccountIsAvailableOnlyToAUserTheServerKnows) {
    const struct {
        const char* sentence;
        CloudServerConfiguration configuration;
        CloudDatabase::AccountStatus status;
        std::optional<CloudErrorCode> code;
    } cases[] = {
        {"the test user", server.configuration(), CloudDatabase::AccountStatus::available, std::nullopt},
        {"a wrong password",
         {server.configuration().serverURL, QStringLiteral("velt"), QStringLiteral("wrong"), {}},
         CloudDatabase::AccountStatus::noAccount,
         std::nullopt},
        {"no user",
         {server.configuration().serverURL, {}, {}, {}},
         CloudDatabase::AccountStatus::noAccount,
         std::nullopt},
        {"no server set", {}, CloudDatabase::AccountStatus::noAccount, std::nullopt},
        {"no server listening",
         {QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(TestCloudServer::freePort())),
          QStringLiteral("velt"),
          QStringLiteral("x"),
          {}},
         CloudDatabase::AccountStatus::couldNotDetermine,
         CloudErrorCode::networkUnavailable},
    };
    for (const auto& c : cases) {
        database.setConfiguration(c.configuration);
        Answer<std::pair<CloudDatabase::AccountStatus, std::optional<CloudError>>> answer;
        database.accountStatus(
            [&answer](CloudDatabase::AccountStatus status, std::optional<CloudError> error) {
                answer.set({status, error});
            });
        const auto [status, error] = answer.wait();
        EXPECT_EQ(status, c.status) << c.sentence;
        EXPECT_EQ(codeOf(error), c.code) << c.sentence;
    }

    // With no server set, every other request says so too rather than failing on the way.
    database.setConfiguration({});
    EXPECT_EQ(codeOf(call([this](auto done) { database.createZone(done); })),
              CloudErrorCode::notAuthenticated);
    EXPECT_EQ(codeOf(fetch({QStringLiteral("Project-1")}).second), CloudErrorCode::notAuthenticated);
    EXPECT_EQ(codeOf(changes(std::nullopt, 10).second), CloudErrorCode::notAuthenticated);
}

TEST_F(CloudDatabaseTest, FaultsOfTheServerOrTheWayThereBecomeTheirErrors) {
    createZone();
    FaultProxy proxy(server.port());
    CloudServerConfiguration proxied = server.configuration();
    proxied.serverURL = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(proxy.port()));
    database.setConfiguration(proxied);
    database.setRequestTimeout(1000);
    using Kind = FaultProxy::Fault::Kind;
    const struct {
        const char* sentence;
        FaultProxy::Fault fault;
        CloudErrorCode code;
        std::optional<double> retryAfter;
        QString description;
    } cases[] = {
        {"rate limited",
         {Kind::answer, 429, R"({"error":"too_many_requests"})", "30"},
         CloudErrorCode::requestRateLimited,
         30.0,
         {}},
        {"unavailable", {Kind::answer, 503, {}, "5"}, CloudErrorCode::serviceUnavailable, 5.0, {}},
        {"a pause of years is read as a day",
         {Kind::answer, 429, {}, "999999999"},
         CloudErrorCode::requestRateLimited,
         86400.0,
         {}},
        {"unavailable without a pause", {Kind::answer, 503, {}}, CloudErrorCode::serviceUnavailable, {}, {}},
        {"zone busy",
         {Kind::answer, 503, R"({"error":"zone_busy"})", "2"},
         CloudErrorCode::zoneBusy,
         2.0,
         {}},
        {"storage full", {Kind::answer, 507, {}}, CloudErrorCode::quotaExceeded, {}, {}},
        {"quota refused by a validation",
         {Kind::answer, 403, R"({"error":"quota_exceeded"})"},
         CloudErrorCode::quotaExceeded,
         {},
         {}},
        {"not signed in",
         {Kind::answer, 401, R"({"error":"unauthorized"})"},
         CloudErrorCode::notAuthenticated,
         {},
         {}},
        {"server error",
         {Kind::answer, 500, R"({"error":"x","reason":"disk on fire"})"},
         CloudErrorCode::internalError,
         {},
         QStringLiteral("disk on fire")},
        {"dropped connection", {Kind::drop}, CloudErrorCode::networkFailure, {}, {}},
        {"an answer too late", {Kind::delay, 0, {}, {}, 3000}, CloudErrorCode::networkFailure, {}, {}},
    };
    for (const auto& c : cases) {
        // Every request meets the fault: the network layer tries a dropped request again.
        proxy.setPermanent(c.fault);
        const auto [changesFound, error] = changes(std::nullopt, 10);
        ASSERT_TRUE(error) << c.sentence;
        EXPECT_EQ(error->code, c.code) << c.sentence;
        EXPECT_EQ(error->retryAfter, c.retryAfter) << c.sentence;
        if (!c.description.isEmpty()) {
            EXPECT_EQ(error->description, c.description) << c.sentence;
        }
        proxy.clear();
    }
    EXPECT_FALSE(changes(std::nullopt, 10).second) << "the way is clear again";
}

TEST_F(CloudDatabaseTest, TheWatcherFollowsTheDatabaseToAnotherServer) {
    createZone();
    std::mutex mutex;
    QStringList heard;
    const auto hasHeard = [&](const QString& name) {
        return TestSupport::waitUntil(
            [&] {
                std::lock_guard lock(mutex);
                return heard.contains(name);
            },
            90000);
    };
    database.startWatching([&](const QString& name, const QString&) {
        std::lock_guard lock(mutex);
        heard.append(name);
    });
    TestSupport::spinFor(500);
    // The first server's feed has moved on well beyond where a new one starts.
    const auto write = [](const CloudServerConfiguration& to, const QList<CloudRecord>& records) {
        CloudDatabase writer;
        writer.setConfiguration(to);
        Answer<CloudDatabase::ModifyResult> saved;
        writer.modifyRecords(records, {}, CloudDatabase::SavePolicy::ifServerRecordUnchanged, nullptr,
                             [&saved](CloudDatabase::ModifyResult result) { saved.set(result); });
        EXPECT_FALSE(saved.wait().error);
    };
    write(server.configuration(),
          {project(QStringLiteral("A1///Project")), project(QStringLiteral("A2///Project")),
           project(QStringLiteral("A3///Project"))});
    write(server.configuration(), {project(QStringLiteral("A4///Project"))});
    ASSERT_TRUE(hasHeard(QStringLiteral("A4///Project")));

    TestCloudServer next;
    ASSERT_TRUE(next.failure().isEmpty()) << next.failure().toStdString();
    CloudDatabase nextZone;
    nextZone.setConfiguration(next.configuration());
    const std::optional<CloudError> made = call([&](auto done) { nextZone.createZone(done); });
    ASSERT_FALSE(made) << made->text().toStdString();
    database.setConfiguration(next.configuration());
    TestSupport::spinFor(500);
    write(next.configuration(), {project(QStringLiteral("B1///Project"))});
    EXPECT_TRUE(hasHeard(QStringLiteral("B1///Project")));
    database.stopWatching();
}

TEST_F(CloudDatabaseTest, TheWatcherHearsOfChangesThatAnotherClientWrites) {
    createZone();
    Answer<std::pair<QString, QString>> heard;
    database.startWatching([&heard](const QString& name, const QString& tag) { heard.set({name, tag}); });
    // The long poll starts "now": wait until it listens before writing.
    TestSupport::spinFor(500);
    CloudDatabase other;
    other.setConfiguration(server.configuration());
    Answer<CloudDatabase::ModifyResult> saved;
    other.modifyRecords({project(QStringLiteral("W///Project"))}, {},
                        CloudDatabase::SavePolicy::ifServerRecordUnchanged, nullptr,
                        [&saved](CloudDatabase::ModifyResult result) { saved.set(result); });
    const CloudDatabase::ModifyResult result = saved.wait();
    ASSERT_FALSE(result.error);
    const auto [name, tag] = heard.wait();
    EXPECT_EQ(name, QStringLiteral("W///Project"));
    EXPECT_EQ(tag, result.savedRecords.first().changeTag);
    database.stopWatching();
}
