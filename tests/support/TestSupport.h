#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <functional>

namespace TestSupport {

// Runs the main thread's event loop until `done` answers true or `timeoutMs` passes.
// Answers whether `done` became true.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Runs the main thread's event loop for `ms` milliseconds.
void spinFor(int ms);

// Pins the process time zone for the life of the guard.
class TimeZoneGuard {
public:
    explicit TimeZoneGuard(const QByteArray& ianaId);
    ~TimeZoneGuard();
    TimeZoneGuard(const TimeZoneGuard&) = delete;
    TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Writes `bytes` to `path`, creating folders on the way. Answers whether it worked.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace TestSupport
