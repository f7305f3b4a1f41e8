// The menu-bar helper: the status item and menu of the running timers, started and ended by
// the main program.

#include "helper/Classes/AppDelegate.h"

#include "app/SharedClasses/InterAppCommBridge.h"
#include "platform/interprocess/BusConnectionWatch.h"
#include "platform/interprocess/SessionApplications.h"
#include "Plinth/LocaleHelpers.h"
#include "PlinthWidgets/ApplicationAppearance.h"

#include <QtWidgets/QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    BusConnectionWatch::keepFailedChecksFromAborting();
    LocaleHelpers::adoptFormattingLocale();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velt3_MenubarHelper"));
    QApplication::setDesktopFileName(QStringLiteral("Velt3"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The main program takes requests only from the owner of the helper's name.
    if (!SessionApplications(QDBusConnection::sessionBus())
             .registerApplication(InterAppCommBridge::helperItemBundleID)) {
        std::fputs("Velt3_MenubarHelper is running already or has no session bus.\n", stderr);
        return 1;
    }
    // The tray item is drawn in the palette's text colour, and the menu in its palette: both
    // follow the desktop's colour scheme.
    ApplicationAppearance::shared();
    InterAppCommBridge bridge;
    AppDelegate delegate(bridge);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
