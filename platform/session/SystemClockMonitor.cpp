#include "platform/session/SystemClockMonitor.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

SystemClockMonitor::SystemClockMonitor(QString zoneFile) : m_zoneFile(std::move(zoneFile)) {
    m_timerFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timerFd >= 0) {
        armClockTimer();
        m_notifier = new QSocketNotifier(m_timerFd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SystemClockMonitor::clockTimerFired);
    }
    // The zone file is replaced, not edited: its folder tells.
    m_zoneState = zoneState();
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(QFileInfo(m_zoneFile).absolutePath());
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SystemClockMonitor::zoneFolderChanged);
}

SystemClockMonitor::~SystemClockMonitor() {
    if (m_timerFd >= 0)
        ::close(m_timerFd);
}

void SystemClockMonitor::armClockTimer() {
    // An expiry that never comes: only the cancellation on a jump of the clock matters.
    itimerspec expiry{};
    expiry.it_value.tv_sec = INT32_MAX;
    timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr);
}

void SystemClockMonitor::clockTimerFired() {
    std::uint64_t expirations = 0;
    const ssize_t read = ::read(m_timerFd, &expirations, sizeof expirations);
    if (read < 0 && errno == ECANCELED) {
        armClockTimer();
        Q_EMIT clockChanged();
    }
}

void SystemClockMonitor::zoneFolderChanged() {
    const QByteArray state = zoneState();
    if (state == m_zoneState)
        return;
    m_zoneState = state;
    Q_EMIT timeZoneChanged();
}

QByteArray SystemClockMonitor::zoneState() const {
    QFile file(m_zoneFile);
    const QByteArray contents = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return QFileInfo(m_zoneFile).canonicalFilePath().toUtf8() + '\n' + contents;
}
