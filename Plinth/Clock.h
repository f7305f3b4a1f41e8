#pragma once

#include <QtCore/QDateTime>

// The one place the program reads "now", so that tests can freeze and move time.
class Clock {
public:
    static QDateTime now();
    // The same moment in UTC, for times that are stored: it is compared and written without
    // asking the zone's rules, which a local time does each time.
    static QDateTime nowInUtc();

    // Pins "now" for tests; an invalid time lets the real clock through again.
    static void setNowForTesting(const QDateTime& now);
    static void advanceForTesting(qint64 seconds);
};
