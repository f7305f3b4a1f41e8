#include "Plinth/Clock.h"

#include <mutex>

namespace {
std::mutex clockMutex;
QDateTime pinnedNow;
} // namespace

QDateTime Clock::now() {
    std::lock_guard lock(clockMutex);
    return pinnedNow.isValid() ? pinnedNow : QDateTime::currentDateTime();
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
