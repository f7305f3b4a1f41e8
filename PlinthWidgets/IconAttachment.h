#pragma once

#include "PlinthWidgets/AttributedString.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>

// Icons set into text like letters: tinted in the text's colour, as high as 1.4 cap
// heights (rounded to a whole point), centred on the cap height.
namespace IconAttachment {

// The icon's bounds for a font's cap height and the source image's size.
QRectF bounds(double capHeight, const QSizeF& imageSize);

TextAttachment make(const QImage& image, const QColor& color, const QFont& font);

// `text` with the named icons (separated by single spaces) before it when `prepend`, else
// after it, always with one space between; right-aligned when prepended, else left, and
// truncated at the end. Names without an image are skipped.
AttributedString iconString(const AttributedString& text, const QStringList& iconNames, const QColor& color,
                            const QFont& font, bool prepend);

} // namespace IconAttachment
