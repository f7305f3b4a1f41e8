#include "app/SharedClasses/SharedDataCoordinator.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/CloudKitRecordValues.h"
#include "app/SharedClasses/CloudKitSharedDataFetchOperation.h"
#include "app/SharedClasses/CloudKitSharedDataSaveOperation.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"

#include <algorithm>

SharedDataCoordinator::SharedDataCoordinator(CloudKitCoordinator& cloudKitCoordinator, UserDefaults defaults)
    : m_cloudKitCoordinator(cloudKitCoordinator), m_recordCache(std::move(defaults)) {}

// Read at the first use, not at the start: the record holds every project and task, and
// decoding it was a twentieth of a start on a large store.
SharedDataRecordCache& SharedDataCoordinator::recordCache() {
    std::call_once(m_recordLoaded, [this] { m_recordCache.load(); });
    return m_recordCache;
}

SharedDataCoordinator::~SharedDataCoordinator() = default;

void SharedDataCoordinator::fetchRecord(std::function<void(bool ok)> completion) {
    auto operation = std::make_shared<CloudKitSharedDataFetchOperation>(m_cloudKitCoordinator);
    std::weak_ptr<int> life = m_life;
    std::weak_ptr<CloudKitSharedDataFetchOperation> weakOperation = operation;
    operation->setFinishHandler([this, life, weakOperation, completion] {
        const auto operation = weakOperation.lock();
        if (life.expired() || !operation)
            return;
        m_cloudAvailable = true;
        SharedDataRecordCache& cache = recordCache();
        cache.record = operation->record();
        cache.save();
        m_data = SharedDataRecord::fromFields(cache.fields());
        const std::optional<CloudError> error = operation->error();
        if (error && error->code == CloudErrorCode::notAuthenticated)
            m_cloudAvailable = false;
        MainQueue::async([completion, ok = !error] {
            if (completion)
                completion(ok);
        });
    });
    m_cloudKitCoordinator.operationQueue().addOperation(operation);
}

void SharedDataCoordinator::saveRecord(std::function<void(bool ok)> completion) {
    const QMap<QString, QByteArray> fields = m_data.cloudKitFields(&m_projectsEncoding);
    SharedDataRecordCache& cache = recordCache();
    cache.setFields(fields);
    cache.save();
    if (!cache.record) {
        if (completion)
            completion(true);
        return;
    }
    // Only our six fields travel: whatever else the server's record holds stays.
    CloudRecord changed = *cache.record;
    changed.fields.clear();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        changed.fields.insert(it.key(), cache.record->fields.value(it.key()));
    auto operation = std::make_shared<CloudKitSharedDataSaveOperation>(changed, m_cloudKitCoordinator);
    std::weak_ptr<CloudKitSharedDataSaveOperation> weakOperation = operation;
    operation->setFinishHandler([weakOperation, completion] {
        const auto operation = weakOperation.lock();
        const bool ok = operation && !operation->error();
        MainQueue::async([completion, ok] {
            if (completion)
                completion(ok);
        });
    });
    m_cloudKitCoordinator.operationQueue().addOperation(operation);
}

bool SharedDataCoordinator::storeLocally(const SharedDataRecord& record) {
    SharedDataRecordCache& cache = recordCache();
    if (!cache.record)
        cache.record = CloudRecord{CloudKitSharedDataFetchOperation::recordUniqueID,
                                   CloudKitSharedDataFetchOperation::recordType,
                                   {},
                                   {}};
    QMap<QString, QByteArray> fields = record.cloudKitFields(&m_projectsEncoding);
    fields.remove(QStringLiteral("pendingTimers"));
    const QVariantMap before = cache.fields();
    const bool changed =
        std::any_of(fields.keyValueBegin(), fields.keyValueEnd(), [&before](const auto& field) {
            const QVariant stored = before.value(field.first);
            return stored.typeId() != QMetaType::QByteArray || stored.toByteArray() != field.second;
        });
    if (!changed)
        return false;
    cache.setFields(fields);
    cache.save();
    return true;
}
