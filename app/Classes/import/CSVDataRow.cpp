#include "app/Classes/import/CSVDataRow.h"

#include <cmath>

namespace {

constexpr qint64 DayMSecs = 24 * 3600 * 1000;

QDateTime onDay(const QDate& day, qint64 secondsOfDay) {
    const QDateTime onClock(day, QTime(0, 0).addSecs(int(secondsOfDay)), Qt::LocalTime);
    // A time the clocks skip lies as far after midnight as the file says.
    return onClock.isValid() ? onClock : day.startOfDay().addSecs(secondsOfDay);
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
        const QDateTime start = onDay(day, *startTime);
        QDateTime end = onDay(day, *endTime);
        const qint64 startMSecs = start.toMSecsSinceEpoch();
        qint64 endMSecs = end.toMSecsSinceEpoch();
        if (endMSecs < startMSecs) {
            end = onDay(day.addDays(1), *endTime);
            endMSecs = end.toMSecsSinceEpoch();
        }
        // Time stamps of the same start whose end lies whole days later are the record's own:
        // clock times alone end it within a day of its start.
        if (unixStartTime && unixEndTime && unixStartTime->toMSecsSinceEpoch() == startMSecs) {
            const qint64 later = unixEndTime->toMSecsSinceEpoch() - endMSecs;
            if (later > 0 && later % DayMSecs == 0)
                return Times{*unixStartTime, *unixEndTime};
        }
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
