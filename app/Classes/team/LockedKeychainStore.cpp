#include "app/Classes/team/LockedKeychainStore.h"

#include <QtCore/QThread>

#include <future>
#include <mutex>
#include <qt6keychain/keychain.h>

namespace {

// The service attribute of every item; the account is the prefixed key.
const QString serviceName = QStringLiteral("example.velt.Velt3");

// The Secret Service answers through the event loop of the thread that asked, and the
// keychain library queues its jobs on the thread of its first job. So every job runs on
// this one thread, which lives as long as the process; callers wait for their answer.
class KeychainThread {
public:
    static KeychainThread& instance() {
        static KeychainThread thread;
        return thread;
    }
    QObject* context() { return &m_context; }

private:
    KeychainThread() {
        m_thread.setObjectName(QStringLiteral("KeychainThread"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~KeychainThread() {
        m_thread.quit();
        m_thread.wait();
    }

    QThread m_thread;
    QObject m_context;
};

struct Outcome {
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs the job that `make` creates on the keychain thread and waits for its end. One job
// at a time for the whole program, so that reads never overlap writes.
Outcome runJob(const std::function<QKeychain::Job*()>& make) {
    static std::mutex lock;
    std::lock_guard guard(lock);
    std::promise<Outcome> promise;
    std::future<Outcome> answer = promise.get_future();
    QMetaObject::invokeMethod(KeychainThread::instance().context(), [&make, &promise] {
        QKeychain::Job* job = make();
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, job, [&promise](QKeychain::Job* done) {
            Outcome outcome{done->error(), {}};
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                outcome.data = read->binaryData();
            promise.set_value(std::move(outcome));
        });
        job->start();
    });
    return answer.get();
}

} // namespace

LockedKeychainStore::LockedKeychainStore(QString keyPrefix) : m_keyPrefix(std::move(keyPrefix)) {}

LockedKeychainStore::~LockedKeychainStore() = default;

bool LockedKeychainStore::set(const QByteArray& data, const QString& key) {
    return write(key, [&data](QKeychain::WritePasswordJob* job) { job->setBinaryData(data); });
}

bool LockedKeychainStore::set(const QString& text, const QString& key) {
    return write(key, [&text](QKeychain::WritePasswordJob* job) { job->setTextData(text); });
}

bool LockedKeychainStore::write(const QString& key,
                                const std::function<void(QKeychain::WritePasswordJob*)>& fill) {
    const QString account = m_keyPrefix + key;
    const Outcome outcome = runJob([&] {
        auto* job = new QKeychain::WritePasswordJob(serviceName);
        job->setKey(account);
        fill(job);
        return job;
    });
    m_lastResultCode = outcome.error;
    return outcome.error == QKeychain::NoError;
}

bool LockedKeychainStore::remove(const QString& key) {
    const QString account = m_keyPrefix + key;
    const Outcome outcome = runJob([&] {
        auto* job = new QKeychain::DeletePasswordJob(serviceName);
        job->setKey(account);
        return job;
    });
    m_lastResultCode = outcome.error;
    return outcome.error == QKeychain::NoError;
}

std::optional<QByteArray> LockedKeychainStore::getData(const QString& key) {
    const QString account = m_keyPrefix + key;
    const Outcome outcome = runJob([&] {
        auto* job = new QKeychain::ReadPasswordJob(serviceName);
        job->setKey(account);
        return job;
    });
    m_lastResultCode = outcome.error;
    if (outcome.error != QKeychain::NoError)
        return std::nullopt;
    return outcome.data;
}

std::optional<QString> LockedKeychainStore::get(const QString& key) {
    const auto data = getData(key);
    if (!data)
        return std::nullopt;
    return QString::fromUtf8(*data);
}

int LockedKeychainStore::lastResultCode() const {
    return m_lastResultCode;
}
