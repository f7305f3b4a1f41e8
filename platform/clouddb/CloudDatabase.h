#pragma once

#include "platform/clouddb/CloudError.h"
#include "platform/clouddb/CloudRecord.h"
#include "platform/clouddb/CloudServerConfiguration.h"
#include "platform/clouddb/ServerChangeToken.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>

// The user's private cloud database on a server that speaks the CouchDB HTTP API: one
// database is the record zone, a marker document "_local/velt-zone" with an epoch tells
// that the program made it, documents are records and `_changes` is the zone's change
// feed. Every call returns at once; its completion runs on the database's own network
// thread. Any thread may call.
class CloudDatabase {
public:
    enum class AccountStatus { couldNotDetermine = 0, available = 1, restricted = 2, noAccount = 3 };
    // Save only records whose change tag is still the server's, or replace the given
    // fields of whatever the server holds.
    enum class SavePolicy { ifServerRecordUnchanged, changedKeys };

    struct ZoneChanges {
        QList<CloudRecord> changedRecords;
        QStringList deletedRecordNames;
        std::optional<ServerChangeToken> token;
        bool moreComing = false;
    };
    struct ModifyResult {
        QList<CloudRecord> savedRecords;
        QStringList deletedRecordNames;
        // A whole failure, or a partial failure with the error of each failed item.
        std::optional<CloudError> error;
    };
    using ErrorCompletion = std::function<void(std::optional<CloudError>)>;

    CloudDatabase();
    ~CloudDatabase();
    CloudDatabase(const CloudDatabase&) = delete;
    CloudDatabase& operator=(const CloudDatabase&) = delete;

    void setConfiguration(const CloudServerConfiguration& configuration);
    CloudServerConfiguration configuration() const;
    // Gives the configured account the password read for it, unless another configuration
    // took its place meanwhile.
    void setPassword(const CloudServerConfiguration& account, const QString& password);
    // Milliseconds without progress after which a request fails as a network failure.
    void setRequestTimeout(int milliseconds);

    // Signed in: the server knows the user by name. No server configured, a refused
    // password or an anonymous session: no account.
    void accountStatus(std::function<void(AccountStatus status, std::optional<CloudError> error)> completion);
    // Zone not found (26) without the database, user deleted zone (28) without the marker.
    void fetchZone(ErrorCompletion completion);
    // Makes the database (or accepts one an administrator made) and the marker.
    void createZone(ErrorCompletion completion);
    // Deletes the database, or where that is not allowed every document and the marker.
    void deleteZone(ErrorCompletion completion);
    void saveSubscription(const QString& subscriptionID, ErrorCompletion completion);

    // One batch of the zone's changes after `since` (from the start without). A token of
    // another epoch has expired (21). Deletions are reported only after a token. Where more
    // changes follow, `moreComing` hears the token after this batch as soon as the server and
    // the zone's marker have answered with the token's epoch, before the answer is read into
    // records, so that the next batch can be asked for meanwhile; `completion` of this batch
    // still comes before that of the next.
    void
    fetchZoneChanges(const std::optional<ServerChangeToken>& since, int limit,
                     std::function<void(ServerChangeToken next)> moreComing,
                     std::function<void(ZoneChanges changes, std::optional<CloudError> error)> completion);
    // Records by name; missing ones are items of a partial failure with code 11.
    void fetchRecords(
        const QStringList& recordNames,
        std::function<void(QHash<QString, CloudRecord> records, std::optional<CloudError> error)> completion);
    // Saves and deletes in one request. `perRecord` hears each record to save, in order,
    // with its new change tag or its error (14 carries the server's record), before
    // `completion`. A record whose change tag is stale while the server holds exactly its
    // type and fields counts as saved: an earlier answer was lost.
    void
    modifyRecords(const QList<CloudRecord>& recordsToSave, const QStringList& recordNamesToDelete,
                  SavePolicy policy,
                  std::function<void(const CloudRecord& record, std::optional<CloudError> error)> perRecord,
                  std::function<void(ModifyResult result)> completion);

    // Long-polls the change feed from now on and hands each changed record's name and
    // change tag to `onChange`, until stopped; waits and tries again after a failure.
    void startWatching(std::function<void(const QString& recordName, const QString& changeTag)> onChange);
    void stopWatching();
    bool isWatching() const;

    struct Private;

private:
    std::shared_ptr<Private> d;
};
