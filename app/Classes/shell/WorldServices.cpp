#include "app/Classes/shell/WorldServices.h"

#include "app/Classes/preferences/BroadcastController.h"
#include "app/Classes/shell/AppDelegate.h"
#include "app/Classes/shell/DetachedDialogManager.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/sync/SyncController.h"

#include "PlinthWidgets/GlobalHotKeyManager.h"

TeamFormServices WorldServices::team(World& world, std::function<void()> logout) {
    return TeamFormServices{
        world.model(),
        world.apiClient(),
        world.teamSession(),
        world.membersModel(),
        world.formatter(),
        &world.analyticsTracker(),
        [&world](std::function<void()> completion) { world.syncController().syncAll(std::move(completion)); },
        std::move(logout)};
}

PreferencesEnvironment WorldServices::preferences(World& world) {
    return PreferencesEnvironment{
        world.model(), world.localPreferences(), world.formatter(), world.syncController(),
        world.calendarSync(), world.teamSync(), world.apiClient(), world.teamSession(), world.membersModel(),
        world.backupDaemon(), world.analyticsTracker(), world.shortcutsController(),
        world.detachedDialogManager().globalHotKeyManager().isAvailable(),
        [&world] { return world.lastURL(); },
        [&world](const std::optional<QUrl>& url) { world.setLastURL(url); },
        // The program's delegate of the moment, as the settings change: none in a world alone.
        [] {
            if (AppDelegate* delegate = AppDelegate::current())
                delegate->updateAutostartState();
        },
        [] {
            if (AppDelegate* delegate = AppDelegate::current(); delegate && delegate->broadcastController())
                delegate->broadcastController()->reset();
        }};
}
