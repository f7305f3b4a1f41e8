#include "platform/clouddb/CloudDatabasePrivate.h"
#include "platform/dispatch/WorkerPool.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <latch>

namespace {

const QString kDesignPrefix = QStringLiteral("_design/");
constexpr int kWatchRetryMs = 10000;
constexpr int kLongPollMs = 55000;
// Tries of a read-merge-write save that meets a newer revision.
constexpr int kChangedKeysRetries = 3;

CloudError rowError(const QJsonObject& row) {
    const QString name = row.value(QStringLiteral("error")).toString();
    const QString reason = row.value(QStringLiteral("reason")).toString();
    if (name == QLatin1String("conflict"))
        return CloudError::make(CloudErrorCode::serverRecordChanged, reason);
    if (name == QLatin1String("forbidden"))
        return CloudError::make(CloudErrorCode::permissionFailure, reason);
    if (name == QLatin1String("unauthorized"))
        return CloudError::make(CloudErrorCode::notAuthenticated, reason);
    if (name == QLatin1String("quota_exceeded"))
        return CloudError::make(CloudErrorCode::quotaExceeded, reason);
    if (name == QLatin1String("not_found"))
        return CloudError::make(CloudErrorCode::unknownItem, reason);
    if (name.isEmpty() && reason.isEmpty())
        return CloudError::make(CloudErrorCode::internalError,
                                QStringLiteral("The server's answer leaves the record out"));
    return CloudError::make(CloudErrorCode::internalError, reason.isEmpty() ? name : reason);
}

// The new revision of a document that the bulk answer says was stored; none for a refused
// document or one the answer leaves out.
std::optional<QString> savedRevision(const QHash<QString, QJsonObject>& rows, const QString& name) {
    const auto row = rows.constFind(name);
    if (row == rows.constEnd() || row->contains(QStringLiteral("error")) ||
        !row->value(QStringLiteral("rev")).isString())
        return std::nullopt;
    return row->value(QStringLiteral("rev")).toString();
}

// Whether the server's document holds the type and fields of the record to save.
bool holdsWhatWasSent(const QJsonObject& document, const CloudRecord& record) {
    const QJsonObject sent = record.document();
    return document.value(QStringLiteral("recordType")) == sent.value(QStringLiteral("recordType")) &&
           document.value(QStringLiteral("fields")) == sent.value(QStringLiteral("fields"));
}

// One modify request and what it learnt so far; lives on the network thread.
struct Modify {
    std::shared_ptr<CloudDatabase::Private> d;
    CloudServerConfiguration server;
    QList<CloudRecord> toSave;
    QStringList toDelete;
    std::function<void(const CloudRecord&, std::optional<CloudError>)> perRecord;
    std::function<void(CloudDatabase::ModifyResult)> completion;

    QHash<QString, QString> deletionRevisions;
    QList<std::optional<CloudError>> saveErrors;
    QHash<QString, CloudError> itemErrors;
    CloudDatabase::ModifyResult result;

    void finish() {
        for (qsizetype i = 0; i < toSave.size(); ++i) {
            if (saveErrors.value(i))
                itemErrors.insert(toSave.at(i).recordName, *saveErrors.at(i));
            if (perRecord)
                perRecord(toSave.at(i), saveErrors.value(i));
        }
        if (!itemErrors.isEmpty())
            result.error = CloudError::partialFailure(itemErrors);
        completion(result);
    }

    void fail(const CloudError& error) {
        result = {};
        result.error = error;
        completion(result);
    }
};

void fetchConflicts(const std::shared_ptr<Modify>& modify, qsizetype index) {
    while (index < modify->toSave.size() &&
           !(modify->saveErrors.value(index) &&
             modify->saveErrors.value(index)->code == CloudErrorCode::serverRecordChanged))
        ++index;
    if (index >= modify->toSave.size()) {
        modify->finish();
        return;
    }
    const QString name = modify->toSave.at(index).recordName;
    modify->d->send("GET", CloudDatabase::Private::documentPath(modify->server, name), {}, std::nullopt,
                    [modify, index](const CloudResponse& response) {
                        std::optional<CloudError>& error = modify->saveErrors[index];
                        CloudRecord& record = modify->toSave[index];
                        const QJsonObject document = response.json.toObject();
                        if (response.ok() && holdsWhatWasSent(document, record)) {
                            // The answer to an earlier send of the same record was lost after
                            // the server stored it: nothing is in conflict.
                            record.changeTag = document.value(QStringLiteral("_rev")).toString();
                            modify->result.savedRecords.append(record);
                            error.reset();
                        } else if (response.ok()) {
                            if (const auto server = CloudRecord::fromDocument(document))
                                error->serverRecord = std::make_shared<const CloudRecord>(*server);
                        } else if (response.status == 404) {
                            error = CloudError::make(CloudErrorCode::unknownItem, response.reason());
                        }
                        fetchConflicts(modify, index + 1);
                    });
}

// Each of `records` as a JSON document. Encoding the two hundred of a bulk save took about
// 10 ms of the network thread while the server waited for the request: slices of them are
// encoded at once on worker threads.
QByteArrayList encodedDocuments(const QList<CloudRecord>& records) {
    constexpr qsizetype kSlice = 50;
    QByteArrayList encoded(records.size());
    QByteArray* documents = encoded.data();
    auto encodeSlice = [&records, documents](qsizetype first) {
        for (qsizetype i = first; i < std::min(records.size(), first + kSlice); ++i)
            documents[i] = QJsonDocument(records.at(i).document()).toJson(QJsonDocument::Compact);
    };
    const qsizetype slices = (records.size() + kSlice - 1) / kSlice;
    std::latch others(std::max<qsizetype>(slices - 1, 0));
    for (qsizetype slice = 1; slice < slices; ++slice)
        workerPool().start([&encodeSlice, &others, slice] {
            encodeSlice(slice * kSlice);
            others.count_down();
        });
    encodeSlice(0);
    others.wait();
    return encoded;
}

void sendBulk(const std::shared_ptr<Modify>& modify) {
    QByteArrayList docs = encodedDocuments(modify->toSave);
    QStringList deleting;
    for (const QString& name : modify->toDelete) {
        if (!modify->deletionRevisions.contains(name))
            continue;
        deleting.append(name);
        docs.append(QJsonDocument(QJsonObject{{QStringLiteral("_id"), name},
                                              {QStringLiteral("_rev"), modify->deletionRevisions.value(name)},
                                              {QStringLiteral("_deleted"), true}})
                        .toJson(QJsonDocument::Compact));
    }
    if (docs.isEmpty()) {
        modify->finish();
        return;
    }
    modify->d->sendEncoded(
        "POST", CloudDatabase::Private::databasePath(modify->server, QStringLiteral("_bulk_docs")), {},
        "{\"docs\":[" + docs.join(',') + "]}", [modify, deleting](const CloudResponse& response) {
            if (!response.ok()) {
                modify->fail(cloudErrorFor(response, CloudErrorCode::zoneNotFound));
                return;
            }
            // A server may answer in another order than the documents were sent (refused ones
            // first): each row names its document.
            QHash<QString, QJsonObject> rows;
            for (const QJsonValue& value : response.json.toArray()) {
                const QJsonObject row = value.toObject();
                rows.insert(row.value(QStringLiteral("id")).toString(), row);
            }
            for (qsizetype i = 0; i < modify->toSave.size(); ++i) {
                CloudRecord& record = modify->toSave[i];
                if (const std::optional<QString> rev = savedRevision(rows, record.recordName)) {
                    record.changeTag = *rev;
                    modify->result.savedRecords.append(record);
                } else {
                    modify->saveErrors[i] = rowError(rows.value(record.recordName));
                }
            }
            for (const QString& name : deleting) {
                if (savedRevision(rows, name))
                    modify->result.deletedRecordNames.append(name);
                else
                    modify->itemErrors.insert(name, rowError(rows.value(name)));
            }
            fetchConflicts(modify, 0);
        });
}

void saveChangedKeys(const std::shared_ptr<Modify>& modify, qsizetype index, int tries) {
    if (index >= modify->toSave.size()) {
        modify->finish();
        return;
    }
    const QString path =
        CloudDatabase::Private::documentPath(modify->server, modify->toSave.at(index).recordName);
    modify->d->send(
        "GET", path, {}, std::nullopt, [modify, index, tries, path](const CloudResponse& current) {
            if (!current.ok() && current.status != 404) {
                modify->saveErrors[index] = cloudErrorFor(current, CloudErrorCode::zoneNotFound);
                saveChangedKeys(modify, index + 1, 0);
                return;
            }
            const CloudRecord& mine = modify->toSave.at(index);
            CloudRecord merged =
                current.ok() ? CloudRecord::fromDocument(current.json.toObject()).value_or(CloudRecord{})
                             : CloudRecord{};
            merged.recordName = mine.recordName;
            merged.recordType = mine.recordType;
            for (auto it = mine.fields.begin(); it != mine.fields.end(); ++it)
                merged.fields.insert(it.key(), it.value());
            QJsonObject document = merged.document();
            // Fields this program does not read stay as the server has them.
            if (current.ok()) {
                QJsonObject serverFields = current.json.toObject().value(QStringLiteral("fields")).toObject();
                const QJsonObject mergedFields = document.value(QStringLiteral("fields")).toObject();
                for (auto it = mergedFields.begin(); it != mergedFields.end(); ++it)
                    serverFields.insert(it.key(), it.value());
                document.insert(QStringLiteral("fields"), serverFields);
            }
            modify->d->send(
                "PUT", path, {}, document, [modify, index, tries, merged](const CloudResponse& response) {
                    if (response.status == 409 && tries < kChangedKeysRetries) {
                        saveChangedKeys(modify, index, tries + 1);
                        return;
                    }
                    if (response.ok()) {
                        CloudRecord saved = merged;
                        saved.changeTag = response.json.toObject().value(QStringLiteral("rev")).toString();
                        modify->toSave[index] = saved;
                        modify->result.savedRecords.append(saved);
                    } else {
                        modify->saveErrors[index] = cloudErrorFor(response, CloudErrorCode::zoneNotFound);
                    }
                    saveChangedKeys(modify, index + 1, 0);
                });
        });
}

} // namespace

void CloudDatabase::modifyRecords(
    const QList<CloudRecord>& recordsToSave, const QStringList& recordNamesToDelete, SavePolicy policy,
    std::function<void(const CloudRecord& record, std::optional<CloudError> error)> perRecord,
    std::function<void(ModifyResult result)> completion) {
    auto modify = std::make_shared<Modify>();
    modify->d = d;
    modify->toSave = recordsToSave;
    modify->toDelete = recordNamesToDelete;
    modify->perRecord = std::move(perRecord);
    modify->completion = std::move(completion);
    modify->saveErrors.resize(recordsToSave.size());
    d->post([modify, policy] {
        modify->server = modify->d->snapshot();
        if (policy == SavePolicy::changedKeys) {
            saveChangedKeys(modify, 0, 0);
            return;
        }
        if (modify->toDelete.isEmpty()) {
            sendBulk(modify);
            return;
        }
        // A deletion names the revision it deletes.
        modify->d->send(
            "POST", Private::databasePath(modify->server, QStringLiteral("_all_docs")), {},
            QJsonObject{{QStringLiteral("keys"), QJsonArray::fromStringList(modify->toDelete)}},
            [modify](const CloudResponse& response) {
                if (!response.ok()) {
                    modify->fail(cloudErrorFor(response, CloudErrorCode::zoneNotFound));
                    return;
                }
                for (const QJsonValue& value :
                     response.json.toObject().value(QStringLiteral("rows")).toArray()) {
                    const QJsonObject row = value.toObject();
                    const QString name = row.value(QStringLiteral("key")).toString();
                    const QJsonObject revision = row.value(QStringLiteral("value")).toObject();
                    if (row.contains(QStringLiteral("error")) ||
                        revision.value(QStringLiteral("deleted")).toBool())
                        modify->itemErrors.insert(name, CloudError::make(CloudErrorCode::unknownItem,
                                                                         QStringLiteral("Record not found")));
                    else
                        modify->deletionRevisions.insert(name,
                                                         revision.value(QStringLiteral("rev")).toString());
                }
                sendBulk(modify);
            });
    });
}

void CloudDatabase::startWatching(
    std::function<void(const QString& recordName, const QString& changeTag)> onChange) {
    d->watching = true;
    d->post([d = d, onChange = std::move(onChange)] {
        d->watch.onChange = onChange;
        d->restartWatch();
    });
}

void CloudDatabase::stopWatching() {
    d->watching = false;
    d->post([d = d] {
        ++d->watch.generation;
        if (d->watch.reply) {
            d->watch.reply->disconnect();
            d->watch.reply->abort();
            d->watch.reply = nullptr;
        }
    });
}

bool CloudDatabase::isWatching() const {
    return d->watching;
}

void CloudDatabase::Private::restartWatch() {
    if (watch.reply) {
        watch.reply->disconnect();
        watch.reply->abort();
        watch.reply = nullptr;
    }
    watch.since = QJsonValue();
    watchNext(++watch.generation);
}

void CloudDatabase::Private::watchNext(int generation) {
    if (!watching || generation != watch.generation)
        return;
    const CloudServerConfiguration server = snapshot();
    if (!server.isConfigured()) {
        QTimer::singleShot(kWatchRetryMs, context, [this, generation] { watchNext(generation); });
        return;
    }
    const QString since = watch.since.isUndefined() || watch.since.isNull()
                              ? QStringLiteral("now")
                              : QString::fromLatin1(QUrl::toPercentEncoding(
                                    watch.since.isString() ? watch.since.toString()
                                                           : QString::number(watch.since.toInteger())));
    const QString query = QStringLiteral("feed=longpoll&since=%1&timeout=%2").arg(since).arg(kLongPollMs);
    std::weak_ptr<Private> weak = weak_from_this();
    send(
        "GET", databasePath(server, QStringLiteral("_changes")), query, std::nullopt,
        [weak, generation](const CloudResponse& response) {
            const std::shared_ptr<Private> self = weak.lock();
            if (!self || generation != self->watch.generation)
                return;
            self->watch.reply = nullptr;
            if (!response.ok()) {
                QTimer::singleShot(kWatchRetryMs, self->context, [weak, generation] {
                    if (const std::shared_ptr<Private> again = weak.lock())
                        again->watchNext(generation);
                });
                return;
            }
            const QJsonObject answer = response.json.toObject();
            for (const QJsonValue& value : answer.value(QStringLiteral("results")).toArray()) {
                const QJsonObject row = value.toObject();
                const QString id = row.value(QStringLiteral("id")).toString();
                if (id.startsWith(kDesignPrefix))
                    continue;
                const QString rev = row.value(QStringLiteral("changes"))
                                        .toArray()
                                        .first()
                                        .toObject()
                                        .value(QStringLiteral("rev"))
                                        .toString();
                if (self->watch.onChange)
                    self->watch.onChange(id, rev);
            }
            self->watch.since = answer.value(QStringLiteral("last_seq"));
            self->post([weak, generation] {
                if (const std::shared_ptr<Private> again = weak.lock())
                    again->watchNext(generation);
            });
        },
        kLongPollMs + 10000, &watch.reply);
}
