#include "app/Classes/import/CSVDataRow.h"

#include <cmath>

namespace {

QDateTime onDay(const QDate& day, qint64 secondsOfDay) {
    const QDateTime onClock(day, QTime(0, 0).addSecs(int(secondsOfDay)), Qt::LocalTime);
    // A time the clocks skip lies as far after midnight as the file says.
    return onClock.isValid() ? onClock : day.startOfDay().addSecs(secondsOfDay);
}

// The local clock time of an instant as the row's time columns hold it, in whole minutes.
qint64 clockTime(const QDateTime& moment) {
    const QTime time = moment.toLocalTime().time();
    return qint64(time.hour()) * 3600 + qint64(time.minute()) * 60;
}

QDateTime after(const QDateTime& start, double seconds) {
    return start.addMSecs(qint64(std::llround(seconds * 1000)));
}

} // namespace

bool CSVDataRow::isValid() const {
    if (date && startTime && endTime)
        return true;
    if (unixStartTime || startTime)
        return true;
    return date && quantity > 0;
}

std::optional<CSVDataRow::Times> CSVDataRow::times() const {
    if (date && startTime && endTime) {
        const QDate day = date->toLocalTime().date();
        // Time stamps that show the row's day and clock times are the record's own: clock times
        // alone end it within a day of its start, and on the night the clocks go back they cannot
        // tell the two passes of the repeated hour apart.
        if (unixStartTime && unixEndTime && *unixEndTime >= *unixStartTime &&
            unixStartTime->toLocalTime().date() == day && clockTime(*unixStartTime) == *startTime &&
            clockTime(*unixEndTime) == *endTime)
            return Times{*unixStartTime, *unixEndTime};
        const QDateTime start = onDay(day, *startTime);
        QDateTime end = onDay(day, *endTime);
        if (end < start)
            end = onDay(day.addDays(1), *endTime);
        return Times{start, end};
    }
    if (unixStartTime && unixEndTime)
        return Times{*unixStartTime, *unixEndTime};
    if (date && startTime) {
        const QDateTime start = onDay(date->toLocalTime().date(), *startTime);
        return Times{start, after(start, duration)};
    }
    if (date)
        return Times{*date, after(*date, duration)};
    if (unixStartTime)
        return Times{*unixStartTime, after(*unixStartTime, duration)};
    return std::nullopt;
}
