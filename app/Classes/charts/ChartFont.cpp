#include "app/Classes/charts/ChartFont.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QThread>

#include <algorithm>
#include <cmath>

namespace Charts {

namespace {

QFont makeFont(int pixelSize, QFont::Weight weight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

QFont standardFont(double size, QFont::Weight weight) {
    const int pixelSize = std::max(1, int(std::lround(size)));
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return makeFont(pixelSize, weight);
    // A font made anew looks its face up in the font database on first use; a copy of one
    // made before shares the face it found. The charts on screen measure their texts at many
    // sizes on every frame of an animation. Never freed: a font destroyed after the
    // application at exit would reach into its font database.
    static auto* made = new QHash<quint64, QFont>;
    const quint64 key = quint64(pixelSize) << 16 | quint64(weight);
    const auto found = made->constFind(key);
    if (found != made->cend())
        return *found;
    // Sizes follow the views' sizes: the bound keeps a window resized for long from keeping
    // every font it once showed.
    if (made->size() >= 256)
        made->clear();
    return *made->insert(key, makeFont(pixelSize, weight));
}

} // namespace Charts
