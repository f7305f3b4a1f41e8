#pragma once

#include "app/Classes/model/entities/SourceType.h"
#include "Plinth/EventProtocol.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>
#include <optional>

class DataModel;
class ManagedObject;

// Records which synced objects of one source changed or were deleted, across saves and
// restarts, so that its sync engine sends exactly those. It keeps one counter per object
// under its change key ("Project##<uniqueID>") in the transit cache beside the store: 1 or
// more for a pending change, -99 or less for a pending deletion. Collecting sets every
// counter back to 1 or -99, so a change counted while the engine sends survives the
// confirmation. Any thread may call it.
class CoreDataSaveMonitor : public EventProtocol {
public:
    enum class Event : quint64 {
        // A save counted a change. No data.
        didCollectNewEvents = 0,
    };

    struct Deletion {
        QString uniqueID;
        QString entityName;
    };
    struct PendingChanges {
        QList<QJsonObject> updates;
        QList<Deletion> deletions;
    };

    static constexpr qint64 changedValue = 1;
    static constexpr qint64 deletedValue = -99;

    // Opens the transit cache of the source; monitoring starts when switched on.
    CoreDataSaveMonitor(SourceType sourceType, DataModel& model);
    ~CoreDataSaveMonitor() override;

    SourceType observedSourceType() const;
    // "Velt3.transitcache" (local) or "TeamVelt.transitcache" (team) beside the store.
    static QString transitCachePath(SourceType sourceType);
    static QString changeKey(const QString& entityName, const QString& uniqueID);

    // On: every save of the view context, the shared background context and ordinary
    // background tasks is counted; the saves of sync tasks are not (their changes came
    // from a peer).
    void setMonitoringEnabled(bool enabled);

    // Counts a change as a save would, whatever the object's revision: for objects that were
    // never saved through a monitored context. On the object's context thread. Announced
    // with the next monitored save, as the object may not be stored yet.
    void markObjectChanged(ManagedObject* object);
    // The same for many objects at one go, as a seed marks them.
    void markObjectsChanged(const QList<ManagedObject*>& objects);
    // Writes the counters to the transit cache; counting alone keeps them in memory.
    void saveToDisk();
    // The dictionaries of up to `limit` pending changes and deletions, in the context of the
    // calling thread. An object that exists again is sent as a change; a change whose object
    // is gone is dropped; a change marked processed and not yet confirmed, or whose key is
    // in `leftOut` (being sent), is left alone.
    PendingChanges collectPendingChanges(int limit, const QSet<QString>& leftOut = {});
    // The sync engine sent the change (or the resolver applied it) in the current run.
    void markProcessed(const QString& changeKey);
    // Many keys in one trip to the processed list.
    void markProcessed(const QStringList& changeKeys);
    QSet<QString> processedUniqueIDs() const;
    // After a successful run: takes one count off every processed key and forgets them.
    void confirmProcessedChanges();
    void acknowledgeChange(const QString& uniqueID, const QString& entityName);
    // Forgets everything pending, on disk too (the team member logged out).
    void clear();

    // Some change or deletion waits to be sent.
    bool hasPendingChanges() const;
    // The counter of a change key; none when nothing is pending.
    std::optional<qint64> pendingCounter(const QString& changeKey) const;
    // Pending changes and deletions, whether or not they can be collected.
    qsizetype pendingChangeCount() const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};
