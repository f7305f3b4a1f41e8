// The login item: started by the desktop's autostart entry, it starts the main program.

#include "loginitem/AppDelegate.h"

#include "app/SharedClasses/InterAppCommBridge.h"
#include "platform/interprocess/SessionApplications.h"

#include <QtCore/QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velt3_LoginItem"));
    // The main program asks the bus whether its login item runs, to tell it to quit.
    if (!SessionApplications(QDBusConnection::sessionBus())
             .registerApplication(InterAppCommBridge::loginItemBundleID))
        return 1;
    InterAppCommBridge bridge;
    AppDelegate delegate(bridge);
    delegate.applicationDidFinishLaunching();
    return QCoreApplication::exec();
}
