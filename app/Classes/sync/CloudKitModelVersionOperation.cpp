#include "app/Classes/sync/CloudKitModelVersionOperation.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/CloudKitRecordValues.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/objectstore/EntityDescription.h"
#include "platform/objectstore/ObjectModel.h"
#include "Plinth/BundleVersion.h"
#include "Plinth/Crypto.h"
#include "Plinth/Logger.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

const QString CloudKitModelVersionOperation::recordName = QStringLiteral("ModelVersionUniqueID");
const QString CloudKitModelVersionOperation::recordType = QStringLiteral("ModelVersion");

namespace {

const QString kVersionHash = QStringLiteral("version_hash");
const QString kAppVersion = QStringLiteral("app_version");
const QString kEntities = QStringLiteral("entities");

QString describe(const EntityDescription& entity) {
    QStringList properties;
    for (const PropertyDescription& property : entity.properties()) {
        switch (property.kind) {
        case PropertyDescription::Kind::attribute:
            properties.append(QStringLiteral("attribute %1 %2%3")
                                  .arg(property.name)
                                  .arg(int(property.type))
                                  .arg(property.isCache ? QStringLiteral(" cache") : QString()));
            break;
        case PropertyDescription::Kind::toOne:
        case PropertyDescription::Kind::toMany:
            properties.append(
                QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(property.isToOne() ? QStringLiteral("toOne") : QStringLiteral("toMany"))
                    .arg(property.name, property.targetName, property.inverseName)
                    .arg(int(property.deleteRule)));
            break;
        }
    }
    properties.sort();
    return QStringLiteral("entity %1 parent %2 abstract %3\n")
               .arg(entity.name(), entity.parent() ? entity.parent()->name() : QString())
               .arg(entity.isAbstract() ? 1 : 0) +
           properties.join(QLatin1Char('\n'));
}

// The entity hashes of a model file; none when it cannot be read.
std::optional<QMap<QString, QByteArray>> loadModelFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError || !json.value(kEntities).isObject())
        return std::nullopt;
    QMap<QString, QByteArray> hashes;
    const QJsonObject entities = json.value(kEntities).toObject();
    for (auto it = entities.begin(); it != entities.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        hashes.insert(it.key(), QByteArray::fromBase64(it.value().toString().toLatin1()));
    }
    return hashes;
}

} // namespace

QString CloudKitModelVersionOperation::defaultModelURL() {
    return QStringLiteral(":/Velt3/Velt3.momd");
}

CloudKitModelVersionOperation::CloudKitModelVersionOperation(CloudKitCoordinator& coordinator,
                                                             std::shared_ptr<const ObjectModel> objectModel,
                                                             const QString& modelURL)
    : CloudKitBaseOperation(coordinator), m_objectModel(std::move(objectModel)), m_modelURL(modelURL) {}

QMap<QString, QByteArray> CloudKitModelVersionOperation::entityVersionHashes(const ObjectModel& model) {
    QMap<QString, QByteArray> hashes;
    for (const auto& entity : model.entities())
        hashes.insert(entity->name(), Crypto::shaDigest(describe(*entity).toUtf8(), true));
    return hashes;
}

QString CloudKitModelVersionOperation::modelVersionHash(const QMap<QString, QByteArray>& entityHashes) {
    QStringList parts;
    // QMap orders its keys by their character codes.
    for (auto it = entityHashes.begin(); it != entityHashes.end(); ++it)
        parts.append(it.key() + QLatin1Char('/') + QString::fromLatin1(it.value().toBase64()));
    return Crypto::sha256(parts.join(QLatin1Char('_')));
}

QByteArray CloudKitModelVersionOperation::compiledModel(const ObjectModel& model) {
    QJsonObject entities;
    const QMap<QString, QByteArray> hashes = entityVersionHashes(model);
    for (auto it = hashes.begin(); it != hashes.end(); ++it)
        entities.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    return QJsonDocument(QJsonObject{{QStringLiteral("name"), model.name()}, {kEntities, entities}})
        .toJson(QJsonDocument::Indented);
}

void CloudKitModelVersionOperation::performOperation() {
    fetchModelVersionRecord();
}

void CloudKitModelVersionOperation::fetchModelVersionRecord() {
    LOG_TO_FILE(QStringLiteral("Fetching model version."));
    auto self = std::static_pointer_cast<CloudKitModelVersionOperation>(shared_from_this());
    cloudKitCoordinator().container().fetchRecords(
        {recordName}, [self](const QHash<QString, CloudRecord>& records, std::optional<CloudError> error) {
            LOG_TO_FILE(QStringLiteral("Model version fetched."));
            const std::optional<CloudError> itemError =
                CloudKitRecordValues::cloudKitItemError(error, recordName);
            self->setError(itemError);
            if (itemError && itemError->code == CloudErrorCode::unknownItem) {
                LOG_TO_FILE(QStringLiteral("No existing model version found."));
                self->updateModelVersionRecord();
                return;
            }
            if (!error) {
                self->m_record =
                    records.contains(recordName) ? std::optional(records.value(recordName)) : std::nullopt;
                self->checkForCompatibleVersion();
                return;
            }
            self->finishOperation();
        });
}

void CloudKitModelVersionOperation::checkForCompatibleVersion() {
    const QVariant hash = m_record ? m_record->fields.value(kVersionHash) : QVariant();
    if (hash.typeId() != QMetaType::QString) {
        m_versionIsCompatible = false;
        finishOperation();
        return;
    }
    m_versionIsCompatible = isKnownModelVersion(hash.toString());
    LOG_TO_FILE(QStringLiteral("Model version is compatible: ") +
                (m_versionIsCompatible ? QStringLiteral("true") : QStringLiteral("false")) +
                QLatin1Char(' ') + m_record->fields.value(kAppVersion).toString());
    if (m_versionIsCompatible && hash.toString() != modelVersionHash(entityVersionHashes(*m_objectModel))) {
        LOG_TO_FILE(QStringLiteral("Model version is newer."));
        updateModelVersionRecord();
        return;
    }
    finishOperation();
}

bool CloudKitModelVersionOperation::isKnownModelVersion(const QString& hash) const {
    const QDir folder(m_modelURL);
    if (!folder.exists())
        return false;
    bool known = false;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (file.suffix() != QLatin1String("mom"))
            continue;
        const std::optional<QMap<QString, QByteArray>> hashes = loadModelFile(file.filePath());
        if (!hashes)
            return false;
        if (modelVersionHash(*hashes) == hash)
            known = true;
    }
    return known;
}

void CloudKitModelVersionOperation::updateModelVersionRecord() {
    LOG_TO_FILE(QStringLiteral("Updating model version."));
    if (!m_record)
        m_record = CloudRecord{recordName, recordType, {}, {}};
    m_record->fields.insert(kVersionHash, modelVersionHash(entityVersionHashes(*m_objectModel)));
    m_record->fields.insert(kAppVersion, BundleVersionShortString());
    auto self = std::static_pointer_cast<CloudKitModelVersionOperation>(shared_from_this());
    cloudKitCoordinator().container().modifyRecords(
        {*m_record}, {}, CloudDatabase::SavePolicy::ifServerRecordUnchanged, nullptr,
        [self](const CloudDatabase::ModifyResult& result) {
            const std::optional<CloudError> error =
                CloudKitRecordValues::cloudKitItemError(result.error, recordName);
            self->setError(error);
            LOG_TO_FILE(QStringLiteral("Updated model version. Error: ") +
                        (error ? error->text() : QStringLiteral("nil")));
            if (error)
                self->finishOperation();
            else
                self->fetchModelVersionRecord();
        });
}
