#pragma once

#include <QtCore/QString>

class LocalPreferences;

// Where the team server is and who the program is to it. The client id and secret are
// settings of the build (the secret is empty for a public client); the address is a
// setting of this machine.
namespace TeamServerSettings {

QString clientID();
QString clientSecret();
// The configured base URL ending in "/", so that end points append as they are; empty
// when none is set.
QString endpointURL(const LocalPreferences& preferences);

} // namespace TeamServerSettings
