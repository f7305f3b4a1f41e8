#include "Plinth/Clock.h"

#include "Plinth/ZoneFileWatch.h"

#include <chrono>
#include <mutex>

namespace {
std::mutex clockMutex;
QDateTime pinnedNow;

// Made before main, while the program has one thread: it may set TZ.
ZoneFileWatch systemZone(QByteArrayLiteral("/etc/localtime"));
std::chrono::steady_clock::time_point zoneCheckedAt;

// A change of the system's time zone shows within a second.
void checkSystemZone() {
    const auto now = std::chrono::steady_clock::now();
    if (now - zoneCheckedAt < std::chrono::seconds(1))
        return;
    zoneCheckedAt = now;
    systemZone.refreshIfChanged();
}
} // namespace

QDateTime Clock::now() {
    std::lock_guard lock(clockMutex);
    if (pinnedNow.isValid())
        return pinnedNow;
    checkSystemZone();
    return QDateTime::currentDateTime();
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
