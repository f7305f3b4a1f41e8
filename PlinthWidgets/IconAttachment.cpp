#include "PlinthWidgets/IconAttachment.h"

#include "PlinthWidgets/Images.h"

#include <QtGui/QFontMetricsF>

#include <cmath>

namespace IconAttachment {

QRectF bounds(double capHeight, const QSizeF& imageSize) {
    const double height = std::round(capHeight * 1.4);
    const double width = imageSize.height() > 0 ? imageSize.width() / imageSize.height() * height : 0.0;
    return {0, (capHeight - height) * 0.5, width, height};
}

TextAttachment make(const QImage& image, const QColor& color, const QFont& font) {
    return {Images::tinted(image, color), bounds(QFontMetricsF(font).capHeight(), image.size())};
}

AttributedString iconString(const AttributedString& text, const QStringList& iconNames, const QColor& color,
                            const QFont& font, bool prepend) {
    AttributedString icons;
    for (const QString& name : iconNames) {
        const QImage image = Images::named(name);
        if (image.isNull())
            continue;
        if (!icons.isEmpty())
            icons.append(AttributedString(QStringLiteral(" ")));
        icons.append(AttributedString::attachment(make(image, color, font)));
    }
    AttributedString result = prepend ? icons : text;
    result.append(AttributedString(QStringLiteral(" ")));
    result.append(prepend ? text : icons);
    result.setParagraphStyle(
        {prepend ? Qt::AlignRight : Qt::AlignLeft, ParagraphStyle::LineBreak::truncatingTail});
    return result;
}

} // namespace IconAttachment
