#pragma once

#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QImage>

// The template images of the list rows and their actions: the application's image of that
// name, else a drawn one for the names the rows use, so that no button or icon is ever blank.
// Black on transparent, to be tinted.
namespace CellIcons {

QImage image(const QString& name);
// The images tinted in one colour, `alternateName` for the checked state (none when empty),
// mirrored left to right when asked. The same arguments answer the same icon: a button paints
// an icon through Qt's pixmap cache under its pixmaps' identity, so an icon made afresh at
// every restyle of a row would leave one more scaled copy there each time.
QIcon tintedIcon(const QString& name, const QString& alternateName, const QColor& tint,
                 bool mirrored = false);
// The icon of a row's action button: the image in the rows' title colour.
QIcon rowActionIcon(const QString& name);

} // namespace CellIcons
