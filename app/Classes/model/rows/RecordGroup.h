#pragma once

#include "app/Classes/model/rows/EmptyCellData.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <variant>

class ATaskRecord;
class NonWorkingRecord;

// One day of an absence in the records list. `date` is noon of the day, or the period's
// start where the absence began before it.
struct NonWorkingDayCellData {
    NonWorkingDayCellData(NonWorkingRecord* record, const QDateTime& date) : record(record), date(date) {}

    NonWorkingRecord* record;
    QDateTime date;

    bool operator==(const NonWorkingDayCellData& other) const {
        return record == other.record && date == other.date;
    }
};

// A row under a group's header: a record, an absence day or a placeholder (no records, or
// working time still missing on a day).
using RecordGroupEntry = std::variant<ATaskRecord*, NonWorkingDayCellData, EmptyCellData>;

// A group of entries on the records screen (a day, a project or a task) with its heading,
// the span of its records and the working time expected on its day.
struct RecordGroup {
    // Where the group sits in the list, and who it is for the list's diff: headings repeat
    // (the same weekday and date a year apart), keys do not.
    QString key;
    QString title;
    QString subtitle;
    QDateTime timeStart = distantFuture();
    QDateTime timeEnd = distantPast();
    // Seconds: the day's expected working time less its absence time.
    double expectedTime = 0;
    QList<RecordGroupEntry> entries;

    // Rounded seconds of the finished records and the unrounded seconds up to now of the
    // running ones; other rows count nothing.
    double duration() const;
    double revenue() const;
    bool holdsRecords() const;
    // Whether one of its records is still running, so that the group ends now.
    bool isRunning() const;

    bool operator==(const RecordGroup& other) const { return key == other.key; }

    static QDateTime distantFuture();
    static QDateTime distantPast();
};

// A row of the records list: a group header, followed by its entries.
using RecordsListRow =
    std::variant<std::shared_ptr<RecordGroup>, ATaskRecord*, NonWorkingDayCellData, EmptyCellData>;
