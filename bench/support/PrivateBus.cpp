#include "PrivateBus.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <cstdio>

#include <unistd.h>

bool startPrivateSessionBus(QProcess& daemon) {
    // The daemon and the services it starts write into a file, never into a pipe of ours:
    // the benches run no event loop that would drain one, and once a pipe is full a service
    // the bus starts (a notification daemon asked for its capabilities) blocks writing to it,
    // its start never ends, and the calls of the measured program stop being answered.
    const QString output = QDir::temp().filePath(QStringLiteral("velt-bench-bus-%1").arg(::getpid()));
    daemon.setStandardOutputFile(output, QIODevice::Truncate);
    daemon.setStandardErrorFile(QProcess::nullDevice());
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address=1")});
    QByteArray address;
    if (daemon.waitForStarted()) {
        QElapsedTimer clock;
        clock.start();
        QFile printed(output);
        while (address.isEmpty() && clock.elapsed() < 10000 && daemon.state() == QProcess::Running) {
            QThread::msleep(5);
            if (!printed.open(QIODevice::ReadOnly))
                continue;
            if (const QByteArray line = printed.readLine(); line.endsWith('\n'))
                address = line.trimmed();
            printed.close();
        }
    }
    QFile::remove(output);
    if (address.isEmpty()) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    return true;
}
