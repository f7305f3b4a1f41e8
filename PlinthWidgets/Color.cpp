#include "PlinthWidgets/Color.h"

#include <QtCore/QRandomGenerator>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <algorithm>
#include <cmath>

namespace Color {

namespace {

struct Components {
    double red = 0, green = 0, blue = 0, alpha = 0;
};

Components components(const QColor& color) {
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

QColor make(double red, double green, double blue, double alpha) {
    QColor color;
    color.setRgbF(float(red), float(green), float(blue), float(alpha));
    return color;
}

// A 16-bit component times 255, cut towards zero. Integer arithmetic keeps k/255 at k.
quint32 byteOf(int component16) {
    return quint32(component16) * 255u / 65535u;
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QColor fromHexValue(quint32 hexValue, double alpha) {
    return make(((hexValue >> 16) & 0xFF) / 255.0, ((hexValue >> 8) & 0xFF) / 255.0,
                (hexValue & 0xFF) / 255.0, alpha);
}

QColor fromHexString(const QString& text) {
    int i = 0;
    while (i < text.size() && text.at(i) == u'#')
        ++i;
    if (i + 1 < text.size() && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X'))
        i += 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        value = value * 16 + quint64(digit);
    }
    return fromHexValue(quint32(value & 0xFFFFFF), 1.0);
}

QColor scaled(const QColor& color, double redFactor, double greenFactor, double blueFactor,
              double alphaFactor) {
    const Components c = components(color);
    return make(c.red * redFactor, c.green * greenFactor, c.blue * blueFactor, c.alpha * alphaFactor);
}

QColor mixed(const QColor& color, const QColor& other, double amount) {
    const Components a = components(color);
    const Components b = components(other);
    const auto mix = [amount](double x, double y) { return (1 - amount) * x + amount * y; };
    return make(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha));
}

QColor mixedWithHexValue(const QColor& color, quint32 hexValue, double alpha, double amount) {
    return mixed(color, fromHexValue(hexValue, alpha), amount);
}

quint32 hexColor(const QColor& color) {
    if (!color.isValid())
        return 0;
    const QRgba64 rgb = color.toRgb().rgba64();
    return (byteOf(rgb.red()) << 16) + (byteOf(rgb.green()) << 8) + byteOf(rgb.blue());
}

QString hexCode(const QColor& color) {
    return QStringLiteral("#%1").arg(hexColor(color), 6, 16, QLatin1Char('0')).toUpper();
}

double luminance(const QColor& color) {
    const Components c = components(color);
    return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
}

QColor readableTextColor(const QColor& background, double threshold, const QColor& lightText,
                         const QColor& darkText) {
    return luminance(background) > threshold ? darkText : lightText;
}

namespace {

double relativeLuminance(const QColor& color) {
    const Components c = components(color);
    const auto linear = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// Steps of the search for the palest text that still reads.
constexpr int kDimmingSteps = 64;

} // namespace

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor dimmedTextColor(const QColor& text, const QColor& background, double amount, double minimumRatio) {
    for (int step = kDimmingSteps; step > 0; --step) {
        const QColor candidate = mixed(text, background, amount * step / kDimmingSteps);
        if (contrastRatio(candidate, background) >= minimumRatio)
            return candidate;
    }
    return text;
}

QColor alphaColor(const QColor& color, double alpha) {
    QColor result = color;
    result.setAlphaF(float(alpha));
    return result;
}

QColor randomColor() {
    return fromHexValue(0xFFFFFFu / (QRandomGenerator::global()->generate() % 255u + 1u), 1.0);
}

QColor systemBackgroundColor() {
    return QGuiApplication::palette().color(QPalette::Base);
}

QColor systemTitleColor() {
    return QGuiApplication::palette().color(QPalette::Text);
}

QColor accentColor() {
    return QGuiApplication::palette().color(QPalette::Highlight);
}

} // namespace Color
