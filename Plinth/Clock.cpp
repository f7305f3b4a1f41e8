#include "Plinth/Clock.h"

#include "Plinth/ZoneFileWatch.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace {
std::mutex clockMutex;
QDateTime pinnedNow;

// Made before main, while the program has one thread: it may set TZ.
ZoneFileWatch systemZone(QByteArrayLiteral("/etc/localtime"));
std::chrono::steady_clock::time_point zoneCheckedAt;

// The local time of the latest millisecond read, with the TZ it was made under: records
// made in bulk are stamped several times within one millisecond, and each local time made
// costs a conversion through the zone.
struct LastNow {
    qint64 msecs = 0;
    QByteArray zone;
    QDateTime date;
};
LastNow lastNow;

// A change of the system's time zone shows within a second.
void checkSystemZone() {
    const auto now = std::chrono::steady_clock::now();
    if (now - zoneCheckedAt < std::chrono::seconds(1))
        return;
    zoneCheckedAt = now;
    systemZone.refreshIfChanged();
    // The zone may have been read again.
    lastNow.date = QDateTime();
}
} // namespace

QDateTime Clock::now() {
    std::lock_guard lock(clockMutex);
    if (pinnedNow.isValid())
        return pinnedNow;
    checkSystemZone();
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    // getenv, not qgetenv: Qt's copy takes a process-wide lock.
    const char* variable = std::getenv("TZ");
    const QByteArrayView zone(variable ? variable : "");
    if (!lastNow.date.isValid() || msecs != lastNow.msecs || zone != lastNow.zone) {
        lastNow.date = QDateTime::fromMSecsSinceEpoch(msecs);
        lastNow.msecs = msecs;
        lastNow.zone = zone.toByteArray();
    }
    return lastNow.date;
}

QDateTime Clock::nowInUtc() {
    {
        std::lock_guard lock(clockMutex);
        if (pinnedNow.isValid())
            return pinnedNow.toUTC();
    }
    return QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch(), Qt::UTC);
}

void Clock::setNowForTesting(const QDateTime& now) {
    std::lock_guard lock(clockMutex);
    pinnedNow = now;
}

void Clock::advanceForTesting(qint64 seconds) {
    std::lock_guard lock(clockMutex);
    if (pinnedNow.isValid())
        pinnedNow = pinnedNow.addSecs(seconds);
}
