#include "PlinthWidgets/TextStyleFont.h"

#include <QtGui/QGuiApplication>

namespace TextStyleFont {

double preferredPointSize(TextStyle style) {
    // Relative to the body size, in the proportions of the platform's text styles.
    double ratio = 1.0;
    switch (style) {
    case TextStyle::largeTitle:
        ratio = 26.0 / 13;
        break;
    case TextStyle::title:
        ratio = 22.0 / 13;
        break;
    case TextStyle::title2:
        ratio = 17.0 / 13;
        break;
    case TextStyle::title3:
        ratio = 15.0 / 13;
        break;
    case TextStyle::headline:
    case TextStyle::body:
        break;
    case TextStyle::subheadline:
        ratio = 11.0 / 13;
        break;
    case TextStyle::callout:
        ratio = 12.0 / 13;
        break;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        ratio = 10.0 / 13;
        break;
    }
    const QFont font = QGuiApplication::font();
    const double body = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    return body * ratio;
}

QFont fontWithSize(TextStyle style, QFont::Weight weight, double sizeFactor) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(preferredPointSize(style) * sizeFactor);
    font.setWeight(weight);
    return font;
}

} // namespace TextStyleFont
