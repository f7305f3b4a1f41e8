#include "app/Classes/shell/SingleInstance.h"

#include "app/Classes/shell/CommandLine.h"
#include "platform/interprocess/BusConnectionWatch.h"

#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>

SingleInstance::SingleInstance(QDBusConnection bus, QString serviceName)
    : m_bus(std::move(bus)), m_serviceName(std::move(serviceName)) {}

SingleInstance::~SingleInstance() {
    if (!m_registered)
        return;
    m_bus.unregisterObject(objectPath());
    m_bus.unregisterService(m_serviceName);
}

bool SingleInstance::registerInstance() {
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    // The object answers before the name is taken, so that no later start finds the name
    // without an answer behind it.
    if (!m_bus.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots))
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        m_bus.interface()->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    m_registered = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    if (!m_registered) {
        m_bus.unregisterObject(objectPath());
        return false;
    }
    m_connectionWatch = std::make_unique<BusConnectionWatch>(m_bus, [this] {
        if (lostHandler)
            lostHandler();
    });
    return true;
}

bool SingleInstance::handOver(const QStringList& arguments) {
    if (!m_bus.isConnected())
        return false;
    const QStringList list = urls(arguments);
    const std::optional<QString> hotkey = CommandLine::hotkeyName(arguments);
    QList<QDBusMessage> calls;
    if (hotkey) {
        QDBusMessage call = QDBusMessage::createMethodCall(m_serviceName, objectPath(), interfaceName(),
                                                           QStringLiteral("PressHotkey"));
        call << *hotkey;
        calls.append(call);
    } else if (list.isEmpty()) {
        calls.append(QDBusMessage::createMethodCall(m_serviceName, objectPath(), interfaceName(),
                                                    QStringLiteral("Activate")));
    }
    for (const QString& url : list) {
        QDBusMessage call = QDBusMessage::createMethodCall(m_serviceName, objectPath(), interfaceName(),
                                                           QStringLiteral("Open"));
        call << url;
        calls.append(call);
    }
    for (const QDBusMessage& call : calls) {
        if (m_bus.call(call, QDBus::BlockWithGui, 10000).type() != QDBusMessage::ReplyMessage)
            return false;
    }
    return true;
}

QStringList SingleInstance::urls(const QStringList& arguments) {
    QStringList list;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        // The hot-key command's name is the option's value, not a URL.
        if (argument == CommandLine::hotkeyOption())
            ++index;
        else if (!argument.isEmpty() && !argument.startsWith(QLatin1Char('-')))
            list.append(argument);
    }
    return list;
}

void SingleInstance::Open(const QString& url) {
    if (openHandler)
        openHandler(url);
}

void SingleInstance::Activate() {
    if (activateHandler)
        activateHandler();
}

void SingleInstance::PressHotkey(const QString& name) {
    if (hotkeyHandler)
        hotkeyHandler(name);
}

void SingleInstance::Quit() {
    if (quitHandler)
        quitHandler();
}
