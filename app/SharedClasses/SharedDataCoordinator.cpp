#include "app/SharedClasses/SharedDataCoordinator.h"

#include "app/SharedClasses/CloudKitCoordinator.h"
#include "app/SharedClasses/CloudKitRecordValues.h"
#include "app/SharedClasses/CloudKitSharedDataFetchOperation.h"
#include "app/SharedClasses/CloudKitSharedDataSaveOperation.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/OperationQueue.h"

#include <algorithm>

SharedDataCoordinator::SharedDataCoordinator(CloudKitCoordinator& cloudKitCoordinator, UserDefaults defaults)
    : m_cloudKitCoordinator(cloudKitCoordinator), m_recordCache(std::move(defaults)) {
    m_recordCache.load();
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
        m_recordCache.record = operation->record();
        m_recordCache.save();
        m_data = SharedDataRecord::fromFields(m_recordCache.fields());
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
    const QMap<QString, QByteArray> fields = m_data.cloudKitFields();
    m_recordCache.setFields(fields);
    m_recordCache.save();
    if (!m_recordCache.record) {
        if (completion)
            completion(true);
        return;
    }
    // Only our six fields travel: whatever else the server's record holds stays.
    CloudRecord changed = *m_recordCache.record;
    changed.fields.clear();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        changed.fields.insert(it.key(), m_recordCache.record->fields.value(it.key()));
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
    if (!m_recordCache.record)
        m_recordCache.record = CloudRecord{CloudKitSharedDataFetchOperation::recordUniqueID,
                                           CloudKitSharedDataFetchOperation::recordType,
                                           {},
                                           {}};
    QMap<QString, QByteArray> fields = record.cloudKitFields();
    fields.remove(QStringLiteral("pendingTimers"));
    const QVariantMap before = m_recordCache.fields();
    const bool changed =
        std::any_of(fields.keyValueBegin(), fields.keyValueEnd(), [&before](const auto& field) {
            const QVariant stored = before.value(field.first);
            return stored.typeId() != QMetaType::QByteArray || stored.toByteArray() != field.second;
        });
    if (!changed)
        return false;
    m_recordCache.setFields(fields);
    m_recordCache.save();
    return true;
}
