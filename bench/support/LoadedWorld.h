#pragma once

#include <QtCore/QString>

#include <memory>

class World;

// The program's world on the data folder `home`, which holds its settings too
// ($XDG_DATA_HOME and $XDG_CONFIG_HOME, "defaults.ini"), once its stores are loaded.
std::unique_ptr<World> loadedWorld(const QString& home);
