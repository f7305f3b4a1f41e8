#pragma once

#include <QtCore/QString>

#include <optional>

class LocalPreferences;

// Where the team server is and who the program is to it. The client id and secret are
// settings of the build (the secret is empty for a public client); the address is a
// setting of this machine.
namespace TeamServerSettings {

QString clientID();
QString clientSecret();
// The base URL of an address the program may talk to, ending in "/" so that end points
// append as they are. Tokens and passwords travel with every request: only https, or
// plain http to this machine itself, is taken; none for anything else.
std::optional<QString> acceptedEndpoint(const QString& address);
// The configured base URL; empty when none is set or the setting is not taken.
QString endpointURL(const LocalPreferences& preferences);

} // namespace TeamServerSettings
