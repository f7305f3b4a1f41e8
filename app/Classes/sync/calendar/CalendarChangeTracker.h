#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <functional>
#include <memory>

class DataModel;

// The records the calendar has to hear about: each record of the last 90 days that a save
// inserted, changed in what matters or deleted, kept by its unique identifier with
// "changed" or "deleted" in "Calendar.transitcache" beside the store until a run takes it.
// A record given to another member counts as deleted. Any thread may call it.
class CalendarChangeTracker {
public:
    static inline const QString changedKey = QStringLiteral("changed");
    static inline const QString deletedKey = QStringLiteral("deleted");

    explicit CalendarChangeTracker(DataModel& model);
    ~CalendarChangeTracker();
    CalendarChangeTracker(const CalendarChangeTracker&) = delete;
    CalendarChangeTracker& operator=(const CalendarChangeTracker&) = delete;

    static QString storePath();

    // Watching the saves of the store's contexts (not the sync tasks' saves, whose changes
    // came from a peer). Main thread.
    void addContextObservers();
    void removeContextObservers();

    // Marks every record of the local user from 1 January two years back to a year ahead
    // as changed and writes the store. In the calling thread's context.
    void markAllRecordsChanged();

    bool isEmpty() const;
    QList<QPair<QString, QString>> keyValues(int limit) const;
    void set(const QString& uniqueID, const QString& value);
    void remove(const QString& uniqueID);
    // Forgets every mark, on disk too.
    void clear();
    void saveToDisk();

private:
    struct Private;
    std::shared_ptr<Private> d;
};
