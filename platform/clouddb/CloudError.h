#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>
#include <optional>

struct CloudRecord;

// The error numbers the sync code reads, as the cloud database reports them.
enum class CloudErrorCode : int {
    internalError = 1,
    partialFailure = 2,
    networkUnavailable = 3,
    networkFailure = 4,
    serviceUnavailable = 6,
    requestRateLimited = 7,
    notAuthenticated = 9,
    permissionFailure = 10,
    unknownItem = 11,
    invalidArguments = 12,
    serverRecordChanged = 14,
    changeTokenExpired = 21,
    zoneBusy = 23,
    quotaExceeded = 25,
    zoneNotFound = 26,
    limitExceeded = 27,
    userDeletedZone = 28,
};

// An error of the cloud database: its code, the server's reason, the seconds the server
// asked us to wait, the error of each item of a partial failure (by record name) and, for
// a refused save, the server's version of the record.
struct CloudError {
    CloudErrorCode code = CloudErrorCode::internalError;
    QString description;
    std::optional<double> retryAfter;
    std::shared_ptr<const QHash<QString, CloudError>> partialErrors;
    std::shared_ptr<const CloudRecord> serverRecord;

    static CloudError make(CloudErrorCode code, const QString& description = {});
    // A partial failure (code 2) that holds one error per failed item.
    static CloudError partialFailure(const QHash<QString, CloudError>& itemErrors);

    // The error of one item of a partial failure, or none.
    const CloudError* itemError(const QString& recordName) const;
    // "CloudError 7 (rate limited): reason", for logs.
    QString text() const;
};
