#include "TestKeyring.h"

#include "TestSupport.h"

#include <QtCore/QDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

namespace {

const QString secretService = QStringLiteral("org.freedesktop.secrets");

bool serviceAnswers() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(secretService).value();
}

} // namespace

TestKeyring::TestKeyring() {
    if (!QDBusConnection::sessionBus().isConnected()) {
        m_failure = QStringLiteral("no private session bus: run the test program under dbus-run-session");
        return;
    }
    if (serviceAnswers()) {
        m_failure = QStringLiteral("a Secret Service already answers on this bus; it is not the test's own");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = m_home.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(name), folder);
    }
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.setStandardOutputFile(QProcess::nullDevice());
    m_daemon.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_daemon.waitForStarted()) {
        m_failure = QStringLiteral("gnome-keyring-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    // The password that creates and unlocks the login keyring comes on standard input.
    m_daemon.write("velt-test-password");
    m_daemon.closeWriteChannel();
    if (!TestSupport::waitUntil(serviceAnswers, 15000))
        m_failure = QStringLiteral("gnome-keyring-daemon did not take its name on the bus");
}

TestKeyring::~TestKeyring() {
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}
