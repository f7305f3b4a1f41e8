#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <optional>

class World;

// The application object's commands and what they leave behind for the script's next read:
// starting and stopping timers, fetching one record and the identifiers of records of a
// period. Every command answers whether it did its work.
class ScriptingCommands {
public:
    static QString interfaceName() { return QStringLiteral("example.velt.Velt3.Scripting.Application"); }

    bool startTrackerTask(World& world, const QString& taskID);
    bool stopTrackerTask(World& world, const QString& taskID);
    // An empty identifier clears the fetched record and succeeds.
    bool getRecord(World& world, const QString& recordID);
    // Needs "startDate" and "endDate" (ISO 8601); "categoryID", "projectID" and "taskID" add
    // up, and any of them, or a "userEmail", that names nothing finds no records.
    bool getRecords(World& world, const QVariantMap& arguments);

    // The application's properties, in the bus types of the scripting tree.
    QVariantMap properties(World& world) const;
    std::optional<QVariant> property(World& world, const QString& key) const;
    // A script may put back what the commands leave behind: a record's path (or "/" for
    // none) and a list of identifiers. Empty when the value was taken, else why not.
    QString setProperty(World& world, const QString& key, const QVariant& value);

private:
    QString m_lastFetchedRecordPath;
    QStringList m_fetchedRecordIDs;
};
