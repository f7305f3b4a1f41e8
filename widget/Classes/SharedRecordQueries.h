#pragma once

#include "app/SharedClasses/SharedDataRecord.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <utility>

// What the widgets look up in the shared record.
namespace SharedRecordQueries {

// The first project, in the record's order, holding a task of that identifier.
const CloudKitSharedProjects::Project* projectHolding(const SharedDataRecord& record, const QString& taskID);
// Project name and task name; none when no project holds the task.
std::optional<std::pair<QString, QString>> projectAndTaskName(const SharedDataRecord& record,
                                                              const QString& taskID);
std::optional<quint32> projectColor(const SharedDataRecord& record, const QString& taskID);
// The record's tracked time of today, without running timers; 0 when its sums are of another day.
double trackedTimeToday(const SharedDataRecord& record, const QDateTime& now);

// The record decoded from a cloud record's fields, or none when any part that is there does
// not decode: the widgets then show no figures at all rather than half a record.
std::optional<SharedDataRecord> decodeWhole(const QVariantMap& fields);

} // namespace SharedRecordQueries
