#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>

// The environment of a Velt3 program that a bench starts: its windows on the X server of
// `display`, its home, data, settings and caches in the folder `home`.
QProcessEnvironment programEnvironment(const QByteArray& display, const QString& home);
