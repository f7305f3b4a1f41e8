#include "platform/clouddb/CloudDatabasePrivate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

namespace {

const QString kMarker = QStringLiteral("_local/velt-zone");
const QString kEpoch = QStringLiteral("epoch");
const QString kDesignPrefix = QStringLiteral("_design/");

QString encodedSequence(const QJsonValue& sequence) {
    const QString text = sequence.isString() ? sequence.toString() : QString::number(sequence.toInteger());
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

CloudDatabase::CloudDatabase() : d(std::make_shared<Private>()) {}

CloudDatabase::~CloudDatabase() {
    stopWatching();
    d->shutDown();
}

void CloudDatabase::setConfiguration(const CloudServerConfiguration& configuration) {
    bool moved = false;
    {
        std::lock_guard lock(d->mutex);
        moved = d->configuration.serverURL != configuration.serverURL ||
                d->configuration.database() != configuration.database();
        d->configuration = configuration;
    }
    // Another database's change feed counts its own sequence: the watcher starts there anew.
    if (moved && d->watching)
        d->post([d = d] { d->restartWatch(); });
}

void CloudDatabase::setPassword(const CloudServerConfiguration& account, const QString& password) {
    std::lock_guard lock(d->mutex);
    const CloudServerConfiguration& current = d->configuration;
    if (current.serverURL == account.serverURL && current.user == account.user &&
        current.password == account.password && current.databaseName == account.databaseName)
        d->configuration.password = password;
}

CloudServerConfiguration CloudDatabase::configuration() const {
    return d->snapshot();
}

void CloudDatabase::setRequestTimeout(int milliseconds) {
    d->requestTimeout = milliseconds;
}

void CloudDatabase::accountStatus(
    std::function<void(AccountStatus status, std::optional<CloudError> error)> completion) {
    d->post([d = d, completion = std::move(completion)] {
        if (!d->snapshot().isConfigured()) {
            completion(AccountStatus::noAccount, std::nullopt);
            return;
        }
        d->send("GET", QStringLiteral("_session"), {}, std::nullopt,
                [completion](const CloudResponse& response) {
                    if (response.status == 401) {
                        completion(AccountStatus::noAccount, std::nullopt);
                        return;
                    }
                    if (!response.ok()) {
                        completion(AccountStatus::couldNotDetermine, cloudErrorFor(response));
                        return;
                    }
                    const QJsonValue name = response.json.toObject()
                                                .value(QStringLiteral("userCtx"))
                                                .toObject()
                                                .value(QStringLiteral("name"));
                    const bool signedIn = name.isString() && !name.toString().isEmpty();
                    completion(signedIn ? AccountStatus::available : AccountStatus::noAccount, std::nullopt);
                });
    });
}

namespace {

// Reads the zone's marker: its epoch, or the error that tells what is missing.
void fetchMarker(const std::shared_ptr<CloudDatabase::Private>& d,
                 std::function<void(QString epoch, std::optional<CloudError> error)> completion) {
    const CloudServerConfiguration server = d->snapshot();
    d->send("GET", CloudDatabase::Private::databasePath(server, kMarker), {}, std::nullopt,
            [d, server, completion](const CloudResponse& response) {
                if (response.ok()) {
                    completion(response.json.toObject().value(kEpoch).toString(), std::nullopt);
                    return;
                }
                if (response.status != 404) {
                    completion({}, cloudErrorFor(response));
                    return;
                }
                // The database or only its marker?
                d->send("GET", CloudDatabase::Private::databasePath(server), {}, std::nullopt,
                        [completion](const CloudResponse& database) {
                            if (database.ok())
                                completion({}, CloudError::make(CloudErrorCode::userDeletedZone));
                            else
                                completion({}, cloudErrorFor(database, CloudErrorCode::zoneNotFound));
                        });
            });
}

} // namespace

void CloudDatabase::fetchZone(ErrorCompletion completion) {
    d->post([d = d, completion = std::move(completion)] {
        fetchMarker(d, [completion](const QString&, std::optional<CloudError> error) { completion(error); });
    });
}

void CloudDatabase::createZone(ErrorCompletion completion) {
    d->post([d = d, completion = std::move(completion)] {
        const CloudServerConfiguration server = d->snapshot();
        auto writeMarker = [d, server, completion] {
            const QJsonObject marker{{kEpoch, QUuid::createUuid().toString(QUuid::WithoutBraces)}};
            d->send("PUT", Private::databasePath(server, kMarker), {}, marker,
                    [completion](const CloudResponse& response) {
                        // 409: another machine made it meanwhile.
                        completion(response.ok() || response.status == 409
                                       ? std::nullopt
                                       : std::optional<CloudError>(cloudErrorFor(response)));
                    });
        };
        d->send("PUT", Private::databasePath(server), {}, std::nullopt,
                [d, server, writeMarker, completion](const CloudResponse& response) {
                    if (response.ok() || response.status == 412) {
                        writeMarker();
                        return;
                    }
                    if (response.status != 401 && response.status != 403) {
                        completion(cloudErrorFor(response));
                        return;
                    }
                    // Only an administrator makes databases on this server: it must exist.
                    d->send("GET", Private::databasePath(server), {}, std::nullopt,
                            [writeMarker, completion, response](const CloudResponse& database) {
                                if (database.ok())
                                    writeMarker();
                                else
                                    completion(cloudErrorFor(response));
                            });
                });
    });
}

void CloudDatabase::deleteZone(ErrorCompletion completion) {
    d->post([d = d, completion = std::move(completion)] {
        const CloudServerConfiguration server = d->snapshot();
        d->send("DELETE", Private::databasePath(server), {}, std::nullopt,
                [d, server, completion](const CloudResponse& response) {
                    if (response.ok() || response.status == 404) {
                        completion(response.ok() ? std::nullopt
                                                 : std::optional<CloudError>(cloudErrorFor(
                                                       response, CloudErrorCode::zoneNotFound)));
                        return;
                    }
                    if (response.status != 401 && response.status != 403) {
                        completion(cloudErrorFor(response));
                        return;
                    }
                    // Not allowed to delete the database: delete what it holds and the marker.
                    d->send("GET", Private::databasePath(server, QStringLiteral("_all_docs")), {},
                            std::nullopt, [d, server, completion](const CloudResponse& all) {
                                if (!all.ok()) {
                                    completion(cloudErrorFor(all, CloudErrorCode::zoneNotFound));
                                    return;
                                }
                                QJsonArray docs;
                                for (const QJsonValue& row :
                                     all.json.toObject().value(QStringLiteral("rows")).toArray()) {
                                    const QJsonObject object = row.toObject();
                                    docs.append(QJsonObject{
                                        {QStringLiteral("_id"), object.value(QStringLiteral("id"))},
                                        {QStringLiteral("_rev"), object.value(QStringLiteral("value"))
                                                                     .toObject()
                                                                     .value(QStringLiteral("rev"))},
                                        {QStringLiteral("_deleted"), true}});
                                }
                                d->send("POST", Private::databasePath(server, QStringLiteral("_bulk_docs")),
                                        {}, QJsonObject{{QStringLiteral("docs"), docs}},
                                        [d, server, completion](const CloudResponse& bulk) {
                                            if (!bulk.ok()) {
                                                completion(cloudErrorFor(bulk));
                                                return;
                                            }
                                            d->send("DELETE", Private::databasePath(server, kMarker), {},
                                                    std::nullopt, [completion](const CloudResponse& marker) {
                                                        completion(marker.ok() || marker.status == 404
                                                                       ? std::nullopt
                                                                       : std::optional<CloudError>(
                                                                             cloudErrorFor(marker)));
                                                    });
                                        });
                            });
                });
    });
}

void CloudDatabase::saveSubscription(const QString& subscriptionID, ErrorCompletion completion) {
    d->post([d = d, subscriptionID, completion = std::move(completion)] {
        const CloudServerConfiguration server = d->snapshot();
        const QString path =
            Private::databasePath(server, QStringLiteral("_local/subscriptions%2F") +
                                              QString::fromLatin1(QUrl::toPercentEncoding(subscriptionID)));
        const QJsonObject subscription{{QStringLiteral("zone"), server.database()},
                                       {QStringLiteral("contentAvailable"), true}};
        // Saved again in every run: read the revision to replace it.
        d->send(
            "GET", path, {}, std::nullopt, [d, path, subscription, completion](const CloudResponse& current) {
                QJsonObject document = subscription;
                if (current.ok())
                    document.insert(QStringLiteral("_rev"),
                                    current.json.toObject().value(QStringLiteral("_rev")));
                d->send("PUT", path, {}, document, [completion](const CloudResponse& response) {
                    completion(response.ok() ? std::nullopt
                                             : std::optional<CloudError>(
                                                   cloudErrorFor(response, CloudErrorCode::zoneNotFound)));
                });
            });
    });
}

namespace {

// Whether the server has changes after those of this `_changes` answer.
bool moreChangesThan(const QJsonObject& answer, int limit) {
    return answer.value(QStringLiteral("pending")).toInteger() > 0 ||
           answer.value(QStringLiteral("results")).toArray().size() >= limit;
}

// The zone's changes out of one `_changes` answer, with a token of `epoch`.
std::pair<CloudDatabase::ZoneChanges, std::optional<CloudError>>
zoneChanges(const CloudResponse& response, const std::optional<ServerChangeToken>& since, int limit,
            const QString& epoch) {
    if (!response.ok())
        return {{},
                response.status == 400
                    ? CloudError::make(CloudErrorCode::changeTokenExpired, response.reason())
                    : cloudErrorFor(response, CloudErrorCode::zoneNotFound)};
    const QJsonObject answer = response.json.toObject();
    const QJsonArray results = answer.value(QStringLiteral("results")).toArray();
    CloudDatabase::ZoneChanges changes;
    for (const QJsonValue& value : results) {
        const QJsonObject row = value.toObject();
        const QString id = row.value(QStringLiteral("id")).toString();
        if (id.startsWith(kDesignPrefix))
            continue;
        if (row.value(QStringLiteral("deleted")).toBool()) {
            // Without a token the reader has nothing to delete: tombstones of a wiped zone
            // must not delete data here.
            if (since)
                changes.deletedRecordNames.append(id);
            continue;
        }
        if (const auto record = CloudRecord::fromDocument(row.value(QStringLiteral("doc")).toObject()))
            changes.changedRecords.append(*record);
    }
    changes.token = ServerChangeToken{epoch, answer.value(QStringLiteral("last_seq"))};
    changes.moreComing = moreChangesThan(answer, limit);
    return {changes, std::nullopt};
}

} // namespace

void CloudDatabase::fetchZoneChanges(
    const std::optional<ServerChangeToken>& since, int limit,
    std::function<void(ServerChangeToken next)> moreComing,
    std::function<void(ZoneChanges changes, std::optional<CloudError> error)> completion) {
    d->post([d = d, since, limit, moreComing = std::move(moreComing), completion = std::move(completion)] {
        // The marker is read beside every batch, so that a zone wiped between two batches
        // is never read on with the old token. Both requests travel at once; the batch
        // counts only once the marker has answered with the token's epoch.
        struct Pending {
            std::optional<std::pair<QString, std::optional<CloudError>>> marker;
            std::optional<CloudResponse> changes;
        };
        auto pending = std::make_shared<Pending>();
        // The next batch is asked for only once the marker has confirmed this one: told
        // earlier, the next batch could be answered before this one, and a batch of a wiped
        // zone or one that fails could follow a later one into the store. True when told.
        auto tellMoreComing = [pending, since, limit, moreComing] {
            if (!moreComing || pending->marker->second || !pending->changes->ok())
                return false;
            const QString& epoch = pending->marker->first;
            const QJsonObject answer = pending->changes->json.toObject();
            if ((since && since->epoch != epoch) || !moreChangesThan(answer, limit))
                return false;
            moreComing(ServerChangeToken{epoch, answer.value(QStringLiteral("last_seq"))});
            return true;
        };
        auto answer = [pending, since, limit, completion] {
            const auto& [epoch, error] = *pending->marker;
            if (error) {
                completion({}, error);
                return;
            }
            if (since && since->epoch != epoch) {
                completion({}, CloudError::make(CloudErrorCode::changeTokenExpired,
                                                QStringLiteral("the zone was wiped since")));
                return;
            }
            auto [changes, changesError] = zoneChanges(*pending->changes, since, limit, epoch);
            completion(std::move(changes), changesError);
        };
        auto answerWhenBoth = [d, pending, tellMoreComing, answer] {
            if (!pending->marker || !pending->changes)
                return;
            // Reading the answer into records waits until the next request has gone out; its
            // answer can only come after this one's completion.
            if (tellMoreComing())
                d->post(answer);
            else
                answer();
        };
        const QString query = QStringLiteral("since=%1&limit=%2&include_docs=true&style=main_only")
                                  .arg(since ? encodedSequence(since->sequence) : QStringLiteral("0"))
                                  .arg(limit);
        d->send("GET", Private::databasePath(d->snapshot(), QStringLiteral("_changes")), query, std::nullopt,
                [pending, answerWhenBoth](const CloudResponse& response) {
                    pending->changes = response;
                    answerWhenBoth();
                });
        fetchMarker(d, [pending, answerWhenBoth](const QString& epoch, std::optional<CloudError> error) {
            pending->marker.emplace(epoch, error);
            answerWhenBoth();
        });
    });
}

void CloudDatabase::fetchRecords(
    const QStringList& recordNames,
    std::function<void(QHash<QString, CloudRecord> records, std::optional<CloudError> error)> completion) {
    d->post([d = d, recordNames, completion = std::move(completion)] {
        const CloudServerConfiguration server = d->snapshot();
        d->send("POST", Private::databasePath(server, QStringLiteral("_all_docs")),
                QStringLiteral("include_docs=true"),
                QJsonObject{{QStringLiteral("keys"), QJsonArray::fromStringList(recordNames)}},
                [completion](const CloudResponse& response) {
                    if (!response.ok()) {
                        completion({}, cloudErrorFor(response, CloudErrorCode::zoneNotFound));
                        return;
                    }
                    QHash<QString, CloudRecord> records;
                    QHash<QString, CloudError> missing;
                    for (const QJsonValue& value :
                         response.json.toObject().value(QStringLiteral("rows")).toArray()) {
                        const QJsonObject row = value.toObject();
                        const QString name = row.value(QStringLiteral("key")).toString();
                        const auto record =
                            CloudRecord::fromDocument(row.value(QStringLiteral("doc")).toObject());
                        if (record && !row.value(QStringLiteral("value"))
                                           .toObject()
                                           .value(QStringLiteral("deleted"))
                                           .toBool())
                            records.insert(name, *record);
                        else
                            missing.insert(name, CloudError::make(CloudErrorCode::unknownItem,
                                                                  QStringLiteral("Record not found")));
                    }
                    completion(records, missing.isEmpty()
                                            ? std::nullopt
                                            : std::optional<CloudError>(CloudError::partialFailure(missing)));
                });
    });
}
