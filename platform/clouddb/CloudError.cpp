#include "platform/clouddb/CloudError.h"

#include "platform/clouddb/CloudRecord.h"

CloudError CloudError::make(CloudErrorCode code, const QString& description) {
    CloudError error;
    error.code = code;
    error.description = description;
    return error;
}

CloudError CloudError::partialFailure(const QHash<QString, CloudError>& itemErrors) {
    CloudError error =
        make(CloudErrorCode::partialFailure, QStringLiteral("%1 items failed").arg(itemErrors.size()));
    error.partialErrors = std::make_shared<const QHash<QString, CloudError>>(itemErrors);
    return error;
}

const CloudError* CloudError::itemError(const QString& recordName) const {
    if (!partialErrors)
        return nullptr;
    const auto found = partialErrors->constFind(recordName);
    return found == partialErrors->constEnd() ? nullptr : &found.value();
}

QString CloudError::text() const {
    QString result = QStringLiteral("CloudError %1").arg(int(code));
    if (!description.isEmpty())
        result += QStringLiteral(": ") + description;
    if (retryAfter)
        result += QStringLiteral(" (retry after %1 s)").arg(*retryAfter);
    return result;
}
