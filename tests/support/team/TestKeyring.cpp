#include "TestKeyring.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusServiceWatcher>

#include <csignal>
#include <utility>

namespace {

const QString secretService = QStringLiteral("org.freedesktop.secrets");
const QString secretPath = QStringLiteral("/org/freedesktop/secrets");

bool serviceAnswers() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(secretService).value();
}

// The daemon of the test program, ended with the application.
class Daemon {
public:
    static Daemon& instance() {
        if (!current()) {
            current() = new Daemon;
            qAddPostRoutine([] { delete std::exchange(current(), nullptr); });
        }
        return *current();
    }
    ~Daemon() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    qint64 processId() const { return m_process.processId(); }

    // Starts it unless it runs: empty when it answers on the bus.
    QString start() {
        if (m_process.state() == QProcess::Running)
            return {};
        if (!m_failure.isEmpty())
            return m_failure;
        m_failure = launch();
        return m_failure;
    }

private:
    QString launch() {
        if (!QDBusConnection::sessionBus().isConnected())
            return QStringLiteral("no private session bus: run the test program under dbus-run-session");
        if (serviceAnswers())
            return QStringLiteral("a Secret Service already answers on this bus; it is not the test's own");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = m_home.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(name), folder);
        }
        // Waits for the name on the bus, or for the daemon's end.
        QDBusServiceWatcher watcher(secretService, QDBusConnection::sessionBus(),
                                    QDBusServiceWatcher::WatchForRegistration);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
        QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&m_process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        if (!m_process.waitForStarted())
            return QStringLiteral("gnome-keyring-daemon did not start: ") + m_process.errorString();
        // The password that creates and unlocks the login keyring comes on standard input.
        m_process.write("velt-test-password");
        m_process.closeWriteChannel();
        if (!serviceAnswers())
            loop.exec();
        if (!serviceAnswers())
            return QStringLiteral("gnome-keyring-daemon ended before it took its name on the bus");
        return {};
    }

    static Daemon*& current() {
        static Daemon* daemon = nullptr;
        return daemon;
    }

    QTemporaryDir m_home;
    QProcess m_process;
    QString m_failure;
};

QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(secretService, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

// Deletes every item of every collection; answers why it could not.
QString deleteEveryItem() {
    qDBusRegisterMetaType<QMap<QString, QString>>();
    // No attributes match every item, those of locked collections among them.
    const QDBusMessage found =
        call(secretPath, QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"),
             {QVariant::fromValue(QMap<QString, QString>())});
    if (found.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("the Secret Service did not list its items: ") + found.errorMessage();
    for (const QVariant& list : found.arguments()) {
        for (const QDBusObjectPath& item : qdbus_cast<QList<QDBusObjectPath>>(list)) {
            const QDBusMessage deleted =
                call(item.path(), QStringLiteral("org.freedesktop.Secret.Item"), QStringLiteral("Delete"));
            if (deleted.type() != QDBusMessage::ReplyMessage)
                return QStringLiteral("the Secret Service kept ") + item.path() + QStringLiteral(": ") +
                       deleted.errorMessage();
        }
    }
    return {};
}

} // namespace

TestKeyring::TestKeyring() {
    m_failure = Daemon::instance().start();
    if (m_failure.isEmpty())
        m_failure = deleteEveryItem();
}

TestKeyring::~TestKeyring() {
    releaseAnswers();
}

bool TestKeyring::holdAnswers() {
    const auto daemon = pid_t(Daemon::instance().processId());
    m_holding = daemon > 0 && kill(daemon, SIGSTOP) == 0;
    return m_holding;
}

void TestKeyring::releaseAnswers() {
    if (m_holding.exchange(false))
        kill(pid_t(Daemon::instance().processId()), SIGCONT);
}
