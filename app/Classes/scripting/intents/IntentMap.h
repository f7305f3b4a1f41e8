#pragma once

#include "app/Classes/scripting/intents/IntentParameters.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class IntentHandler;
class World;

// The intents the program answers, by name ("StartTimer"): a new handler for each request.
namespace IntentMap {

QStringList names();
// None for any other name, the widgets' configuration intent included.
std::shared_ptr<IntentHandler> handler(const QString& name, World& world);
// The parameters the intent takes; none for a name it does not know.
std::optional<QList<ParameterSpec>> parameters(const QString& name);

} // namespace IntentMap
