#include "widget/Classes/MainProgramBus.h"

#include "app/SharedClasses/InterAppCommBridge.h"

#include <QtDBus/QDBusMessage>

QString MainProgramBus::intentsService() {
    return InterAppCommBridge::mainAppBundleID;
}

bool MainProgramBus::toggleTimer(const QString& taskID) const {
    QDBusMessage call = QDBusMessage::createMethodCall(intentsService(), intentsPath(), intentsInterface(),
                                                       QStringLiteral("ToggleTimer"));
    call << taskID;
    return m_bus.send(call);
}

bool MainProgramBus::open(const QUrl& url) const {
    QDBusMessage call = QDBusMessage::createMethodCall(
        InterAppCommBridge::mainAppBundleID, QStringLiteral("/example/velt/Velt3"),
        QStringLiteral("example.velt.Velt3.Application"), QStringLiteral("Open"));
    call << url.toString();
    return m_bus.send(call);
}
