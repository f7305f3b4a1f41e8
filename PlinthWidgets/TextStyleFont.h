#pragma once

#include <QtGui/QFont>

// The text styles of the dashboards, each with a preferred size that follows the
// application's font (body is the application's own size).
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2
};

namespace TextStyleFont {

double preferredPointSize(TextStyle style);
// The application's font at `sizeFactor` times the style's preferred size, unrounded, in `weight`.
QFont fontWithSize(TextStyle style, QFont::Weight weight, double sizeFactor);

} // namespace TextStyleFont
