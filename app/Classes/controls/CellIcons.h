#pragma once

#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QImage>

// The template images of the list rows and their actions: the application's image of that
// name, else a drawn one for the names the rows use, so that no button or icon is ever blank.
// Black on transparent, to be tinted.
namespace CellIcons {

QImage image(const QString& name);
// The icon of a row's action button: the image in the rows' title colour.
QIcon rowActionIcon(const QString& name);

} // namespace CellIcons
