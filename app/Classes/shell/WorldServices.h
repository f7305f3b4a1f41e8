#pragma once

#include "app/Classes/preferences/PreferencesEnvironment.h"
#include "app/Classes/teamscreen/TeamFormServices.h"

#include <functional>

class World;

// What the screens the shell makes are handed of the program's world.
namespace WorldServices {

// `logout` as given.
TeamFormServices team(World& world, std::function<void()> logout);
PreferencesEnvironment preferences(World& world);

} // namespace WorldServices
