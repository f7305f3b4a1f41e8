#include "helper/Classes/AppDelegate.h"

#include "helper/Classes/HelperMenubarManager.h"

#include "app/SharedClasses/InterAppCommBridge.h"
#include "platform/interprocess/BusConnectionWatch.h"
#include "Plinth/Logger.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusServiceWatcher>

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
    // Its menu and its timers are the main application's: without it they mean nothing.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    m_mainApplication = std::make_unique<QDBusServiceWatcher>(InterAppCommBridge::mainAppBundleID, bus,
                                                              QDBusServiceWatcher::WatchForUnregistration);
    connect(m_mainApplication.get(), &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        Logger::log(QStringLiteral("main application left the bus"), __FILE__,
                    "applicationDidFinishLaunching(_:)", __LINE__, true);
        m_terminate();
    });
    m_connectionWatch = std::make_unique<BusConnectionWatch>(bus, [this] {
        Logger::log(QStringLiteral("lost the session bus"), __FILE__, "applicationDidFinishLaunching(_:)",
                    __LINE__, true);
        m_terminate();
    });
}
