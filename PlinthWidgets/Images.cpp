#include "PlinthWidgets/Images.h"

#include "Plinth/Localization.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>

namespace Images {

namespace {

QImage fromBundle(const Bundle& bundle, const QString& name) {
    const QString path = bundle.pathForResource(QStringLiteral("images/") + name + QStringLiteral(".png"));
    return path.isEmpty() ? QImage() : QImage(path);
}

// The size at which theme icons are taken: the largest an inline icon or a button needs.
constexpr int kThemeIconSize = 32;

} // namespace

QImage named(const QString& name) {
    QImage image = bundled(name);
    if (image.isNull() && !name.isEmpty() && QIcon::hasThemeIcon(name))
        image = QIcon::fromTheme(name).pixmap(kThemeIconSize).toImage();
    return image;
}

QImage bundled(const QString& name) {
    if (name.isEmpty())
        return {};
    const QImage image = fromBundle(Bundle::main(), name);
    return image.isNull() ? fromBundle(Bundle::plinth(), name) : image;
}

QImage tinted(const QImage& image, const QColor& color) {
    if (image.isNull())
        return image;
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), color);
    return copy;
}

QImage resized(const QImage& image, const QSize& size) {
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace Images
