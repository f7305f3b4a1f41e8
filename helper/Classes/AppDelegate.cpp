#include "helper/Classes/AppDelegate.h"

#include "helper/Classes/HelperMenubarManager.h"

#include "app/SharedClasses/InterAppCommBridge.h"
#include "Plinth/Logger.h"

#include <QtCore/QCoreApplication>

AppDelegate::AppDelegate(InterAppCommBridge& bridge)
    : m_bridge(bridge), m_helperMenubarManager(std::make_unique<HelperMenubarManager>(bridge)),
      m_terminate([] { QCoreApplication::quit(); }) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::setTerminate(std::function<void()> terminate) {
    m_terminate = terminate;
    m_helperMenubarManager->terminate = std::move(terminate);
}

void AppDelegate::applicationDidFinishLaunching() {
    m_notificationObserver =
        m_bridge.registerForNotification(InterAppCommBridge::NotificationKind::helperKill, [this] {
            Logger::log(QStringLiteral("killMyself"), __FILE__, "applicationDidFinishLaunching(_:)", __LINE__,
                        true);
            m_terminate();
        });
}
