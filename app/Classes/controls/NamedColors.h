#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

// The program's named colours, each with a light and a dark value; the theme's current
// appearance picks one. A name the table lacks gives pink, so that the gap shows.
namespace NamedColors {

QColor named(const QString& name);
QColor named(const QString& name, double alpha);

} // namespace NamedColors
