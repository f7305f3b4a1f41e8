#include "app/Classes/controls/WindowFrames.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>

namespace WindowFrames {

namespace {

// What of a window must lie on a screen for it to be grabbed and moved: a stretch of its top.
constexpr int grabbableWidth = 100;
constexpr int grabbableHeight = 40;

QList<QRect> screens(bool available) {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(available ? screen->availableGeometry() : screen->geometry());
    return areas;
}

} // namespace

QString screenSetup(QList<QRect> areas) {
    std::sort(areas.begin(), areas.end(), [](const QRect& a, const QRect& b) {
        return std::tuple(a.x(), a.y(), a.width(), a.height()) <
               std::tuple(b.x(), b.y(), b.width(), b.height());
    });
    QStringList names;
    for (const QRect& area : areas)
        names.append(
            QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()));
    return names.join(QLatin1Char(';'));
}

QString screenSetup() {
    return screenSetup(screens(false));
}

QRect placed(const QRect& frame, const QList<QRect>& available) {
    if (available.isEmpty() || frame.isEmpty())
        return frame;
    const QRect top(frame.x(), frame.y(), frame.width(), std::min(frame.height(), grabbableHeight));
    for (const QRect& area : available) {
        const QRect shown = area.intersected(top);
        if (shown.width() >= std::min(grabbableWidth, frame.width()) && shown.height() > 0)
            return frame;
    }
    const QRect& first = available.first();
    QRect moved(QPoint(), frame.size().boundedTo(first.size()));
    moved.moveCenter(first.center());
    return moved;
}

QRect placed(const QRect& frame) {
    return placed(frame, screens(true));
}

} // namespace WindowFrames
