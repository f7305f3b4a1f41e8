#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class IntentHandler;
class World;

// The intents the program answers, by name ("StartTimer"): a new handler for each request.
namespace IntentMap {

QStringList names();
// None for any other name, the widgets' configuration intent included.
std::shared_ptr<IntentHandler> handler(const QString& name, World& world);

} // namespace IntentMap
