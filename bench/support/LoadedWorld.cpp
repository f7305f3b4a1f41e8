#include "LoadedWorld.h"

#include "EventWait.h"

#include "app/Classes/shell/World.h"
#include "platform/defaults/UserDefaults.h"

std::unique_ptr<World> loadedWorld(const QString& home) {
    qputenv("XDG_DATA_HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", home.toUtf8());
    auto world = std::make_unique<World>(
        std::make_unique<World::Builder>(UserDefaults(home + QStringLiteral("/defaults.ini"))));
    bool loaded = false;
    world->loadStores([&] { loaded = true; });
    runEventsUntil([&] { return loaded; });
    return world;
}
