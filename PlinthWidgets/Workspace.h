#pragma once

#include <QtCore/QString>

// The running programs of the desktop session.
namespace Workspace {

// Whether a program that owns `bundleIdentifier` as its name on the session bus is
// running. Each of our executables owns its identifier there; the name must match exactly.
bool isApplicationRunning(const QString& bundleIdentifier);

} // namespace Workspace
