#include "platform/interprocess/DistributedNotificationCenter.h"

#include <QtDBus/QDBusMessage>

namespace {

// Stops listening when destroyed.
class NotificationObserver : public QObject {
    Q_OBJECT
public:
    NotificationObserver(const QDBusConnection& bus, QString sender, QString path, QString interface,
                         QString member, std::function<void()> handler)
        : m_bus(bus), m_sender(std::move(sender)), m_path(std::move(path)), m_interface(std::move(interface)),
          m_member(std::move(member)), m_handler(std::move(handler)) {
        // Naming the sender makes the bus pass on only the signals of that name's owner.
        m_bus.connect(m_sender, m_path, m_interface, m_member, this, SLOT(received()));
    }
    ~NotificationObserver() override {
        m_bus.disconnect(m_sender, m_path, m_interface, m_member, this, SLOT(received()));
    }

private Q_SLOTS:
    void received() { m_handler(); }

private:
    QDBusConnection m_bus;
    QString m_sender;
    QString m_path;
    QString m_interface;
    QString m_member;
    std::function<void()> m_handler;
};

} // namespace

DistributedNotificationCenter::DistributedNotificationCenter(const QDBusConnection& bus, QString path,
                                                             QString interface)
    : m_bus(bus), m_path(std::move(path)), m_interface(std::move(interface)) {}

void DistributedNotificationCenter::post(const QString& member) const {
    m_bus.send(QDBusMessage::createSignal(m_path, m_interface, member));
}

std::unique_ptr<QObject> DistributedNotificationCenter::addObserver(const QString& member,
                                                                    const QString& sender,
                                                                    std::function<void()> handler) const {
    return std::make_unique<NotificationObserver>(m_bus, sender, m_path, m_interface, member,
                                                  std::move(handler));
}

#include "DistributedNotificationCenter.moc"
