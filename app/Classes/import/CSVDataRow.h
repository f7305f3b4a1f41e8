#pragma once

#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/DataFilter.h"
#include "app/Classes/settings/PreferencesRoundingMethod.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

// One row of an import file as the program's CSV layout describes a record.
struct CSVDataRow {
    // The row's place in the file, counted from 1 as the import dialog shows rows.
    qsizetype fileRow = 0;
    TaskType type = TaskType::timed;
    // The row describes an absence, which this import does not bring in.
    bool nonWorking = false;
    // 00:00 of the record's day.
    std::optional<QDateTime> date;
    // The row names a day that no pattern reads.
    bool dayUnreadable = false;
    std::optional<QDateTime> unixStartTime;
    std::optional<QDateTime> unixEndTime;
    // Times of day, as seconds after midnight.
    std::optional<qint64> startTime;
    std::optional<qint64> endTime;
    std::optional<QString> category;
    QString project = QStringLiteral("DefaultProject");
    QString task = QStringLiteral("DefaultTask");
    std::optional<QString> subtask;
    double duration = 0;
    double distance = 0;
    double quantity = 0;
    // None where the file gives none: a task the row makes then keeps what a new task of its
    // project takes (DataModel::newTimedTaskValues).
    std::optional<double> rate;
    std::optional<int> roundingMinutes;
    std::optional<PreferencesRoundingMethod> roundingMethod;
    QString note;
    TaskRecordBillingState billingState = TaskRecordBillingState::unbilled;
    QString user = ATaskRecord::localUserID();

    // Whether the row names a day or a moment to put a record on.
    bool isValid() const;
    // Whether a row whose times cannot be placed lacks its day rather than only its end: it
    // names a day that cannot be read, or gives an end.
    bool lacksDay() const { return dayUnreadable || endTime || unixEndTime; }

    struct Times {
        QDateTime start;
        // None when the row gives no way to its end.
        std::optional<QDateTime> end;
    };
    // The record's start and end in the current time zone; none when the row names no
    // start. A day and a time of day meet on the wall clock, so that a day on which the
    // clocks change keeps the times the file shows; an end time before the start time
    // lies on the following day.
    std::optional<Times> times() const;
};
