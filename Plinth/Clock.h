#pragma once

#include <QtCore/QDateTime>

// The one place the program reads "now", so that tests can freeze and move time.
class Clock {
public:
    static QDateTime now();

    // Pins "now" for tests; an invalid time lets the real clock through again.
    static void setNowForTesting(const QDateTime& now);
    static void advanceForTesting(qint64 seconds);
};
