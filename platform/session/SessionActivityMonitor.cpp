#include "platform/session/SessionActivityMonitor.h"

#include "platform/session/X11IdleTime.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindInterface = QStringLiteral("org.freedesktop.login1.Manager");
// An idle read happens on the main thread twice a minute at most; a service that takes
// longer than this is taken as missing.
constexpr int kCallTimeoutMs = 1000;

template <typename T>
std::optional<T> callService(const QDBusConnection& bus, const QString& service, const QString& path,
                             const QString& interface, const QString& method) {
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    const QDBusReply<T> reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value();
}

} // namespace

struct SessionActivityMonitor::Private {
    QDBusConnection sessionBus;
    QDBusConnection systemBus;
    X11IdleTime x11;
    IdleSource source = IdleSource::none;

    Private(const QDBusConnection& session, const QDBusConnection& system, const QByteArray& display)
        : sessionBus(session), systemBus(system), x11(display) {}
};

SessionActivityMonitor::SessionActivityMonitor(const QDBusConnection& sessionBus,
                                               const QDBusConnection& systemBus, const QByteArray& x11Display)
    : d(std::make_unique<Private>(sessionBus, systemBus, x11Display)) {
    // Naming the service makes the bus pass on only the signals of logind itself.
    d->systemBus.connect(kLogindService, kLogindPath, kLogindInterface, QStringLiteral("PrepareForSleep"),
                         this, SLOT(prepareForSleep(bool)));
}

SessionActivityMonitor::~SessionActivityMonitor() {
    d->systemBus.disconnect(kLogindService, kLogindPath, kLogindInterface, QStringLiteral("PrepareForSleep"),
                            this, SLOT(prepareForSleep(bool)));
}

std::optional<double> SessionActivityMonitor::secondsSinceLastInput() {
    if (d->source != IdleSource::none) {
        if (const std::optional<double> seconds = read(d->source))
            return seconds;
    }
    for (IdleSource source : {IdleSource::screenSaver, IdleSource::gnomeIdleMonitor, IdleSource::x11}) {
        if (const std::optional<double> seconds = read(source)) {
            d->source = source;
            return seconds;
        }
    }
    d->source = IdleSource::none;
    return std::nullopt;
}

SessionActivityMonitor::IdleSource SessionActivityMonitor::idleSource() const {
    return d->source;
}

std::optional<double> SessionActivityMonitor::read(IdleSource source) {
    switch (source) {
    case IdleSource::screenSaver: {
        // Answered in milliseconds, as KDE's screen locker counts them.
        const std::optional<uint> ms = callService<uint>(
            d->sessionBus, QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("GetSessionIdleTime"));
        return ms ? std::optional<double>(double(*ms) / 1000.0) : std::nullopt;
    }
    case IdleSource::gnomeIdleMonitor: {
        const std::optional<qulonglong> ms = callService<qulonglong>(
            d->sessionBus, QStringLiteral("org.gnome.Mutter.IdleMonitor"),
            QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
            QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
        return ms ? std::optional<double>(double(*ms) / 1000.0) : std::nullopt;
    }
    case IdleSource::x11:
        return d->x11.seconds();
    case IdleSource::none:
        break;
    }
    return std::nullopt;
}

void SessionActivityMonitor::prepareForSleep(bool start) {
    if (start)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}
