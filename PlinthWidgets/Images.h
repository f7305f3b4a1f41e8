#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

// Image lookups and the small image operations the views share.
namespace Images {

// The image of that name: the application's "images/<name>.png", else the library's,
// else the desktop icon theme's icon of that name; a null image when none has it.
QImage named(const QString& name);
// The application's or the library's image of that name, without asking the icon theme,
// whose first lookup reads the theme's whole index.
QImage bundled(const QString& name);

// A copy whose opaque pixels take `color` and whose transparency stays as it was.
QImage tinted(const QImage& image, const QColor& color);

// The whole image scaled into `size`, smoothly.
QImage resized(const QImage& image, const QSize& size);

} // namespace Images
