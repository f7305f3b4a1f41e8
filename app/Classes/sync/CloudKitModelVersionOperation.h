#pragma once

#include "app/SharedClasses/CloudKitBaseOperation.h"
#include "platform/clouddb/CloudRecord.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <atomic>
#include <memory>
#include <optional>

class ObjectModel;

// Reads the zone's model-version record and tells whether this program knows the model
// that wrote it; writes the current model's hash into an empty zone or over a model this
// program knows as older. A model file ("*.mom" in the model folder) holds one version's
// entity hashes as JSON: {"entities": {name: base64 SHA-256 of the entity's description}}.
class CloudKitModelVersionOperation : public CloudKitBaseOperation {
public:
    static const QString recordName;
    static const QString recordType;
    // The model versions this program ships.
    static QString defaultModelURL();

    CloudKitModelVersionOperation(CloudKitCoordinator& coordinator,
                                  std::shared_ptr<const ObjectModel> objectModel,
                                  const QString& modelURL = defaultModelURL());

    bool versionIsCompatible() const { return m_versionIsCompatible; }
    void performOperation() override;

    void fetchModelVersionRecord();
    void checkForCompatibleVersion();
    void updateModelVersionRecord();
    bool isKnownModelVersion(const QString& hash) const;

    // SHA-256 of each entity's canonical description (name, parent, kind, and its
    // properties with their types, targets, inverses and rules), by entity name.
    static QMap<QString, QByteArray> entityVersionHashes(const ObjectModel& model);
    // The hash of a model: its entities sorted by name, each "name/base64 hash", joined
    // by "_", hashed with SHA-256 into 64 lowercase hex digits.
    static QString modelVersionHash(const QMap<QString, QByteArray>& entityHashes);
    // The model file of `model`, as it ships in the model folder.
    static QByteArray compiledModel(const ObjectModel& model);

private:
    std::shared_ptr<const ObjectModel> m_objectModel;
    QString m_modelURL;
    std::optional<CloudRecord> m_record;
    std::atomic<bool> m_versionIsCompatible{true};
};
