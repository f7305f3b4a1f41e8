#pragma once

#include "app/SharedClasses/CloudKitSharedProjects.h"
#include "app/SharedClasses/CloudKitSharedTimers.h"
#include "app/SharedClasses/CloudKitSharedWidgetData.h"
#include "app/SharedClasses/CloudKitSharedWorkingTimes.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <optional>

class SharedProjectsEncoding;

// The record that the main application publishes in the cloud database for the widget.
// Each part travels as the UTF-8 JSON of one cloud field: "pendingTimers", "timers",
// "workingTimes", "projects", "sharedWidgetData" and "lastTrackedTasks".
struct SharedDataRecord {
    // Timer starts, stops and notes waiting to be applied to the store.
    std::optional<CloudKitSharedTimers> pendingSyncTimers;
    // The local user's running timers.
    std::optional<CloudKitSharedTimers> activeTimers;
    std::optional<CloudKitSharedWorkingTimes> workingTimes;
    std::optional<CloudKitSharedProjects> projects;
    std::optional<CloudKitSharedWidgetData> widgetData;
    // Recently tracked tasks' identifiers, most recent first.
    QStringList lastTrackedTasks;

    // Equal running timers, working times and widget window: what the widget shows. The
    // pending timers, projects and recent tasks do not count.
    friend bool operator==(const SharedDataRecord& a, const SharedDataRecord& b);

    // Replaces the part of the cloud field `key` with the decoded bytes of `data`; bytes that
    // do not decode (logged), zero bytes or a value that is not bytes make it absent. A
    // field of another name changes nothing.
    void setField(const QString& key, const QVariant& data);
    // Every part's field: its JSON, or zero bytes when absent or not encodable. The projects
    // part comes from `projectsEncoding` when given, which encodes it again only once it differs.
    QMap<QString, QByteArray> cloudKitFields(SharedProjectsEncoding* projectsEncoding = nullptr) const;
    // Starts from the empty record and applies every field of a cloud record's values.
    static SharedDataRecord fromFields(const QVariantMap& fields);
};

// The last projects part encoded, with its JSON. The part lists every project and task, and
// the record is encoded after every save and every timer's start and stop, while the
// projects rarely change: on a large store encoding them was most of that work.
class SharedProjectsEncoding {
public:
    QByteArray encoded(const std::optional<CloudKitSharedProjects>& projects);

private:
    bool m_encoded = false;
    std::optional<CloudKitSharedProjects> m_projects;
    QByteArray m_bytes;
};
