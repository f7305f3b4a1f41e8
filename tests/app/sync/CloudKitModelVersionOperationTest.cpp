#include "app/Classes/sync/CloudKitModelVersionOperation.h"

#include "app/Classes/model/VeltObjectModel.h"
#include "app/SharedClasses/CloudKitCoordinator.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/dispatch/OperationQueue.h"
#include "platform/objectstore/ObjectModel.h"

#include "clouddb/TestCloudServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

namespace {

QMap<QString, QByteArray> hashes(std::initializer_list<std::pair<const char*, const char*>> entries) {
    QMap<QString, QByteArray> result;
    for (const auto& [name, hash] : entries)
        result.insert(QLatin1String(name), QByteArray(hash));
    return result;
}

} // namespace

TEST(CloudKitModelVersionHashTest, TheHashIsSixtyFourHexDigitsIndependentOfTheEntitiesOrder) {
    const QString hash = CloudKitModelVersionOperation::modelVersionHash(hashes({{"B", "2"}, {"A", "1"}}));
    EXPECT_EQ(hash, CloudKitModelVersionOperation::modelVersionHash(hashes({{"A", "1"}, {"B", "2"}})));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(hash).hasMatch())
        << hash.toStdString();
    EXPECT_NE(hash, CloudKitModelVersionOperation::modelVersionHash(hashes({{"A", "1"}, {"B", "3"}})));
}

TEST(CloudKitModelVersionHashTest, TheShippedModelFileIsTheCurrentModel) {
    const auto model = makeVeltObjectModel();
    QFile shipped(CloudKitModelVersionOperation::defaultModelURL() + QStringLiteral("/") + model->name() +
                  QStringLiteral(".mom"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly))
        << "ship this as app/Resources/Velt3.momd/" << model->name().toStdString() << ".mom:\n"
        << CloudKitModelVersionOperation::compiledModel(*model).toStdString();
    EXPECT_EQ(shipped.readAll(), CloudKitModelVersionOperation::compiledModel(*model))
        << "the object model changed: ship its new version beside the old ones";
}

// A zone on a server of the test's own, a folder of model files and the current model.
class CloudKitModelVersionOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.failure().isEmpty()) << server.failure().toStdString();
        coordinator.container().setConfiguration(server.configuration());
        std::optional<CloudError> created;
        bool done = false;
        coordinator.container().createZone([&](std::optional<CloudError> error) {
            created = error;
            done = true;
        });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }, 30000));
        ASSERT_FALSE(created) << created->text().toStdString();
        writeModel(QStringLiteral("current.mom"), CloudKitModelVersionOperation::compiledModel(*model));
    }

    void writeModel(const QString& name, const QByteArray& content) {
        ASSERT_TRUE(TestSupport::writeFile(models.filePath(name), content));
    }

    std::shared_ptr<CloudKitModelVersionOperation> run() {
        auto operation = std::make_shared<CloudKitModelVersionOperation>(coordinator, model, models.path());
        coordinator.operationQueue().addOperation(operation);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return operation->isFinished(); }, 30000));
        return operation;
    }

    // The record's hash on the server, or none.
    std::optional<QString> storedHash() {
        QByteArray answer;
        if (server.request("GET", QStringLiteral("velt-sync/ModelVersionUniqueID"), {}, &answer) != 200)
            return std::nullopt;
        return QJsonDocument::fromJson(answer)
            .object()
            .value(QStringLiteral("fields"))
            .toObject()
            .value(QStringLiteral("version_hash"))
            .toString();
    }

    void storeHash(const QString& hash) {
        QByteArray current;
        server.request("GET", QStringLiteral("velt-sync/ModelVersionUniqueID"), {}, &current);
        QJsonObject document{{QStringLiteral("recordType"), QStringLiteral("ModelVersion")},
                             {QStringLiteral("fields"), QJsonObject{{QStringLiteral("version_hash"), hash},
                                                                    {QStringLiteral("app_version"), "9.9"}}}};
        const QJsonValue rev = QJsonDocument::fromJson(current).object().value(QStringLiteral("_rev"));
        if (rev.isString())
            document.insert(QStringLiteral("_rev"), rev);
        ASSERT_EQ(server.request("PUT", QStringLiteral("velt-sync/ModelVersionUniqueID"),
                                 QJsonDocument(document).toJson()),
                  201);
    }

    TestCloudServer server;
    CloudKitCoordinator coordinator;
    QTemporaryDir models;
    std::shared_ptr<const ObjectModel> model = makeVeltObjectModel();
    const QString currentHash = CloudKitModelVersionOperation::modelVersionHash(
        CloudKitModelVersionOperation::entityVersionHashes(*model));
};

TEST_F(CloudKitModelVersionOperationTest, AnEmptyZoneGetsTheCurrentHashAndIsCompatible) {
    const auto operation = run();
    EXPECT_FALSE(operation->error());
    EXPECT_TRUE(operation->versionIsCompatible());
    EXPECT_EQ(storedHash(), currentHash);
}

TEST_F(CloudKitModelVersionOperationTest, AZoneOfAKnownOlderModelIsRewrittenAndOfAnUnknownOneLeftAlone) {
    const QByteArray older = R"({"entities": {"Project": "AAAA"}})";
    writeModel(QStringLiteral("older.mom"), older);
    // Optimised model files beside the model files do not count.
    writeModel(QStringLiteral("newer.omo"), R"({"entities": {"Project": "BBBB"}})");
    const QString olderHash = CloudKitModelVersionOperation::modelVersionHash(
        {{QStringLiteral("Project"), QByteArray::fromBase64("AAAA")}});
    const QString newerHash = CloudKitModelVersionOperation::modelVersionHash(
        {{QStringLiteral("Project"), QByteArray::fromBase64("BBBB")}});

    storeHash(olderHash);
    auto operation = run();
    EXPECT_TRUE(operation->versionIsCompatible());
    EXPECT_EQ(storedHash(), currentHash);

    storeHash(newerHash);
    operation = run();
    EXPECT_FALSE(operation->versionIsCompatible());
    EXPECT_FALSE(operation->error());
    EXPECT_EQ(storedHash(), newerHash);

    storeHash(QString());
    EXPECT_FALSE(run()->versionIsCompatible()) << "an empty hash is no known model";
}
