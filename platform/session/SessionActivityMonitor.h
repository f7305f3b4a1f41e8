#pragma once

#include "platform/session/UserActivityMonitor.h"

#include <QtCore/QByteArray>
#include <QtDBus/QDBusConnection>

#include <memory>

// The desktop session's idle time and logind's sleep and wake. The idle time comes from
// the first of these that answers: the screen saver service
// (org.freedesktop.ScreenSaver), GNOME's idle monitor (org.gnome.Mutter.IdleMonitor), the
// X server's screen-saver extension; none when all of them are missing. Sleep and wake
// come from logind's PrepareForSleep signal on `systemBus`.
class SessionActivityMonitor : public UserActivityMonitor {
    Q_OBJECT
public:
    enum class IdleSource { none, screenSaver, gnomeIdleMonitor, x11 };

    // `x11Display` names the X server to ask last; empty asks none.
    SessionActivityMonitor(const QDBusConnection& sessionBus, const QDBusConnection& systemBus,
                           const QByteArray& x11Display);
    ~SessionActivityMonitor() override;

    // Keeps asking the source that answered last; when it fails, looks for another.
    std::optional<double> secondsSinceLastInput() override;
    // The source of the last answer; none before the first.
    IdleSource idleSource() const;

private Q_SLOTS:
    void prepareForSleep(bool start);

private:
    std::optional<double> read(IdleSource source);

    struct Private;
    std::unique_ptr<Private> d;
};
