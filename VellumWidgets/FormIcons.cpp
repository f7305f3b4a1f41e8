#include "VellumWidgets/FormIcons.h"

#include "Vellum/FormDetailActionButtonCore.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>

namespace {

constexpr int side = 32;

QPixmap drawn(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(QGuiApplication::palette().color(QPalette::ButtonText), 3, Qt::SolidLine, Qt::RoundCap));
    draw(painter);
    return pixmap;
}

QPixmap padlock(bool closed) {
    return drawn([closed](QPainter& painter) {
        // The shackle, lifted and open on the right while unlocked.
        const QRectF shackle(9, closed ? 4 : 1, 14, 16);
        painter.drawArc(shackle, 0, 180 * 16);
        painter.drawLine(QPointF(9, shackle.center().y()), QPointF(9, 15));
        if (closed)
            painter.drawLine(QPointF(23, shackle.center().y()), QPointF(23, 15));
        painter.setBrush(painter.pen().color());
        painter.drawRoundedRect(QRectF(6, 15, 20, 14), 3, 3);
    });
}

} // namespace

QIcon FormIcons::named(const QString& name) {
    const QIcon themed = QIcon::fromTheme(name);
    if (!themed.isNull())
        return themed;
    if (name == FormDetailActionButtonCore::lockedImageName)
        return QIcon(padlock(true));
    if (name == FormDetailActionButtonCore::unlockedImageName)
        return QIcon(padlock(false));
    if (name == FormDetailActionButtonCore::stopImageName)
        return QIcon(drawn([](QPainter& painter) {
            painter.drawEllipse(QRectF(4, 4, 24, 24));
            painter.drawLine(QPointF(10, 16), QPointF(22, 16));
        }));
    if (name == QLatin1String("edit-clear"))
        return QIcon(drawn([](QPainter& painter) {
            painter.drawLine(QPointF(9, 9), QPointF(23, 23));
            painter.drawLine(QPointF(23, 9), QPointF(9, 23));
        }));
    return themed;
}
