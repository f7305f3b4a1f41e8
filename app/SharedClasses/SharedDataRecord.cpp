#include "app/SharedClasses/SharedDataRecord.h"

namespace {

const QString kPendingTimers = QStringLiteral("pendingTimers");

} // namespace

void SharedDataRecord::setField(const QString& key, const QVariant& data) {
    if (key != kPendingTimers)
        return;
    const QByteArray bytes = data.typeId() == QMetaType::QByteArray ? data.toByteArray() : QByteArray();
    pendingSyncTimers = JSONHelper::decode<CloudKitSharedTimers>(bytes);
}

QMap<QString, QByteArray> SharedDataRecord::cloudKitFields() const {
    return {{kPendingTimers, JSONHelper::encode(pendingSyncTimers).value_or(QByteArray())}};
}
