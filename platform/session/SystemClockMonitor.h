#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

class QFileSystemWatcher;
class QSocketNotifier;

// Tells when the system's clock is set and when its time zone changes: the clock through
// a kernel timer that is cancelled whenever the clock jumps, the time zone through the
// zone file ("/etc/localtime", usually a link into the zone database). Main thread.
class SystemClockMonitor : public QObject {
    Q_OBJECT
public:
    explicit SystemClockMonitor(QString zoneFile = QStringLiteral("/etc/localtime"));
    ~SystemClockMonitor() override;

Q_SIGNALS:
    void clockChanged();
    void timeZoneChanged();

private:
    void armClockTimer();
    void clockTimerFired();
    void zoneFolderChanged();
    QByteArray zoneState() const;

    QString m_zoneFile;
    QByteArray m_zoneState;
    int m_timerFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
};
