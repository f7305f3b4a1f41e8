#pragma once

#include "platform/objectstore/StoreError.h"

#include <QtCore/QString>

#include <memory>

class ObjectContext;
class ObjectModel;
class SqliteConnection;
struct SaveNotification;

// One store file for one object model. Contexts are made on it (each with its own
// connection); a save in one of them is merged into the others.
class ObjectStore {
public:
    // Opens the file, creating it when missing. A file of an older model version is
    // copied aside ("<path>.v<version>.bak") and upgraded in one transaction; one of a
    // newer version is refused.
    static std::shared_ptr<ObjectStore> open(const QString& path, std::shared_ptr<ObjectModel> model,
                                             StoreError* error = nullptr);
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    const QString& path() const;
    const QString& uuid() const;
    const ObjectModel& model() const;

    // A single-file copy of the store, written through the SQLite backup API.
    bool copyTo(const QString& destination, StoreError* error = nullptr) const;

    // What contexts use.
    qint64 nextPrimaryKey(int table);
    // Keys handed out from now on are above `key` (the largest one stored).
    void reserveKeysAbove(int table, qint64 key);
    // Numbers the saves in the order they reach the file: taken inside the write
    // transaction. `saveSequence()` is the number of the latest save begun.
    quint64 nextSaveSequence();
    quint64 saveSequence() const;
    bool openConnection(SqliteConnection& connection, QString* error) const;
    void addContext(ObjectContext* context);
    void removeContext(ObjectContext* context);
    void didSave(ObjectContext* context, std::shared_ptr<const SaveNotification> notification);

private:
    ObjectStore();
    struct Private;
    std::unique_ptr<Private> d;
};
