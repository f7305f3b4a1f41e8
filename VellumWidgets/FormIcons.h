#pragma once

#include <QtGui/QIcon>

// The icons of the form elements: the desktop theme's icon of the name, else a small drawing
// of our own for the names the elements use (a closed and an open lock, a stop sign, a clear
// cross), so that they show on desktops whose theme lacks them.
namespace FormIcons {

QIcon named(const QString& name);

} // namespace FormIcons
