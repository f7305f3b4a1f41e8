#include "platform/session/SessionActivityMonitor.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusMessage>

#include <atomic>

using TestSupport::waitUntil;

namespace {

// An idle service answers its idle time in milliseconds, or refuses as GNOME's screen
// saver service does. The monitor's calls block, so the services answer on a thread of
// their own.
class IdleAnswer {
public:
    std::atomic<qint64> milliseconds{-1};
    std::atomic<int> calls{0};
};

class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit FakeScreenSaver(IdleAnswer& answer) : m_answer(answer) {}
public Q_SLOTS:
    uint GetSessionIdleTime() {
        ++m_answer.calls;
        if (m_answer.milliseconds < 0)
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                           QStringLiteral("not here"));
        return uint(std::max<qint64>(m_answer.milliseconds, 0));
    }

private:
    IdleAnswer& m_answer;
};

class FakeIdleMonitor : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    explicit FakeIdleMonitor(IdleAnswer& answer) : m_answer(answer) {}
public Q_SLOTS:
    qulonglong GetIdletime() {
        ++m_answer.calls;
        if (m_answer.milliseconds < 0)
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("no idle"));
        return qulonglong(std::max<qint64>(m_answer.milliseconds, 0));
    }

private:
    IdleAnswer& m_answer;
};

// A service object on a connection of its own, answering on its own thread.
class ServiceOnThread {
public:
    ServiceOnThread(QObject* object, const QString& service, const QString& path)
        : m_object(object), m_name(service), m_path(path),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, service)) {
        m_thread.start();
        m_object->moveToThread(&m_thread);
        m_bus.registerObject(path, m_object, QDBusConnection::ExportAllSlots);
        m_bus.registerService(service);
    }
    ~ServiceOnThread() {
        m_bus.unregisterService(m_name);
        m_bus.unregisterObject(m_path);
        QDBusConnection::disconnectFromBus(m_name);
        m_thread.quit();
        m_thread.wait();
        delete m_object;
    }

private:
    QThread m_thread;
    QObject* m_object;
    QString m_name;
    QString m_path;
    QDBusConnection m_bus;
};

QDBusMessage prepareForSleep(bool start) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << start;
    return signal;
}

} // namespace

using Source = SessionActivityMonitor::IdleSource;

TEST(SessionActivityMonitorTest, AsksTheScreenSaverThenGnomesIdleMonitorAndFindsAnotherWhenOneGoesAway) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a private bus";
    IdleAnswer screenSaver;
    IdleAnswer gnome;
    auto saverService = std::make_unique<ServiceOnThread>(new FakeScreenSaver(screenSaver),
                                                          QStringLiteral("org.freedesktop.ScreenSaver"),
                                                          QStringLiteral("/org/freedesktop/ScreenSaver"));
    ServiceOnThread gnomeService(new FakeIdleMonitor(gnome), QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                 QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"));
    SessionActivityMonitor monitor(QDBusConnection::sessionBus(), QDBusConnection::sessionBus(), {});
    EXPECT_EQ(monitor.idleSource(), Source::none);

    screenSaver.milliseconds = 42'500;
    gnome.milliseconds = 7'000;
    EXPECT_EQ(monitor.secondsSinceLastInput(), 42.5);
    EXPECT_EQ(monitor.idleSource(), Source::screenSaver);
    EXPECT_EQ(gnome.calls, 0);

    // GNOME's screen saver service does not tell the idle time.
    screenSaver.milliseconds = -1;
    EXPECT_EQ(monitor.secondsSinceLastInput(), 7.0);
    EXPECT_EQ(monitor.idleSource(), Source::gnomeIdleMonitor);
    // The source that answered is asked first from then on.
    screenSaver.milliseconds = 1'000;
    const int saverCalls = screenSaver.calls;
    EXPECT_EQ(monitor.secondsSinceLastInput(), 7.0);
    EXPECT_EQ(screenSaver.calls, saverCalls);

    gnome.milliseconds = -1;
    EXPECT_EQ(monitor.secondsSinceLastInput(), 1.0);
    EXPECT_EQ(monitor.idleSource(), Source::screenSaver);

    saverService.reset();
    EXPECT_EQ(monitor.secondsSinceLastInput(), std::nullopt);
    EXPECT_EQ(monitor.idleSource(), Source::none);
}

TEST(SessionActivityMonitorTest, FallsBackToTheXServersScreenSaverExtension) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is one of the packages the tests need";
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("320x240x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted());
    // Xvfb writes its display number once it accepts clients.
    ASSERT_TRUE(waitUntil(
        [&] {
            server.waitForReadyRead(10);
            return server.canReadLine();
        },
        10000));
    const QByteArray display = ":" + server.readLine().trimmed();
    {
        SessionActivityMonitor monitor(QDBusConnection::sessionBus(), QDBusConnection::sessionBus(), display);
        const std::optional<double> idle = monitor.secondsSinceLastInput();
        ASSERT_TRUE(idle.has_value());
        EXPECT_GE(*idle, 0.0);
        EXPECT_EQ(monitor.idleSource(), Source::x11);

        SessionActivityMonitor nowhere(QDBusConnection::sessionBus(), QDBusConnection::sessionBus(),
                                       QByteArrayLiteral(":4711"));
        EXPECT_EQ(nowhere.secondsSinceLastInput(), std::nullopt);
    }
    server.terminate();
    server.waitForFinished();
}

TEST(SessionActivityMonitorTest, ReportsSleepAndWakeFromLogindOnly) {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    QDBusConnection logind =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("logind"));
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    // The test's bus stands in for the system bus.
    SessionActivityMonitor monitor(QDBusConnection::sessionBus(), QDBusConnection::sessionBus(), {});
    QStringList seen;
    QObject::connect(&monitor, &UserActivityMonitor::willSleep, [&] { seen << QStringLiteral("sleep"); });
    QObject::connect(&monitor, &UserActivityMonitor::didWake, [&] { seen << QStringLiteral("wake"); });

    // Anyone but logind is ignored.
    QDBusConnection::sessionBus().send(prepareForSleep(true));
    logind.send(prepareForSleep(true));
    logind.send(prepareForSleep(false));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    TestSupport::spinFor(50);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("sleep"), QStringLiteral("wake")}));
    logind.unregisterService(QStringLiteral("org.freedesktop.login1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
}

#include "SessionActivityMonitorTest.moc"
