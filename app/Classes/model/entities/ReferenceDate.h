#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

// Stored caches keep dates as seconds since 1 January 2001 00:00:00 UTC.
namespace ReferenceDate {

// Seconds from 1970 to 1 January 2001 UTC.
inline constexpr double kOffsetFromEpoch = 978307200.0;

inline double secondsSinceReferenceDate(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch()) / 1000.0 - kOffsetFromEpoch;
}

inline QDateTime dateFromReferenceSeconds(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(qint64((seconds + kOffsetFromEpoch) * 1000.0), QTimeZone::utc());
}

} // namespace ReferenceDate
