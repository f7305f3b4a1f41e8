#include "app/Classes/controls/CellIcons.h"

#include "app/Classes/controls/NamedColors.h"

#include "PlinthWidgets/Images.h"

#include <QtCore/QCache>
#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>
#include <functional>

namespace {

constexpr int kSize = 32;

using Draw = std::function<void(QPainter&)>;

QPen pen(double width = 2.5) {
    return QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void ring(QPainter& painter) {
    painter.setPen(pen(2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(3, 3, 26, 26));
}

void fill(QPainter& painter, const QPolygonF& shape) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(shape);
}

void polyline(QPainter& painter, const QPolygonF& line, double width = 2.5) {
    painter.setPen(pen(width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
}

const QHash<QString, Draw>& drawings() {
    static const QHash<QString, Draw> table{
        {QStringLiteral("CellPlayIcon"),
         [](QPainter& p) {
             ring(p);
             fill(p, QPolygonF({{13, 10}, {22, 16}, {13, 22}}));
         }},
        {QStringLiteral("CellGeoFencePlayIcon"),
         [](QPainter& p) {
             ring(p);
             fill(p, QPolygonF({{13, 10}, {22, 16}, {13, 22}}));
             p.drawEllipse(QRectF(24, 2, 6, 6));
         }},
        {QStringLiteral("CellStopIcon"),
         [](QPainter& p) {
             ring(p);
             fill(p, QPolygonF(QRectF(11, 11, 10, 10)));
         }},
        {QStringLiteral("CellPauseIcon"),
         [](QPainter& p) {
             ring(p);
             fill(p, QPolygonF(QRectF(11, 10, 3.5, 12)));
             fill(p, QPolygonF(QRectF(17.5, 10, 3.5, 12)));
         }},
        {QStringLiteral("CellMileageTaskIcon"),
         [](QPainter& p) {
             ring(p);
             polyline(p, QPolygonF({{10, 22}, {14, 10}}), 2);
             polyline(p, QPolygonF({{22, 22}, {18, 10}}), 2);
             polyline(p, QPolygonF({{16, 13}, {16, 15}}), 2);
             polyline(p, QPolygonF({{16, 18}, {16, 20}}), 2);
         }},
        {QStringLiteral("CellMileageStopTaskIcon"),
         [](QPainter& p) {
             ring(p);
             fill(p, QPolygonF(QRectF(11, 11, 10, 10)));
         }},
        {QStringLiteral("CellFixedRateTaskIcon"),
         [](QPainter& p) {
             ring(p);
             fill(p, QPolygonF({{16, 9}, {23, 16}, {16, 23}, {9, 16}}));
         }},
        {QStringLiteral("CellCompleteIcon"),
         [](QPainter& p) {
             ring(p);
             polyline(p, QPolygonF({{10, 16.5}, {14.5, 21}, {22, 11.5}}));
         }},
        {QStringLiteral("CellClosedIcon"),
         [](QPainter& p) {
             polyline(p, QPolygonF({{13, 9}, {20, 16}, {13, 23}}));
         }},
        {QStringLiteral("CellOpenIcon"),
         [](QPainter& p) {
             polyline(p, QPolygonF({{9, 13}, {16, 20}, {23, 13}}));
         }},
        {QStringLiteral("CellClosedIconSmall"),
         [](QPainter& p) {
             polyline(p, QPolygonF({{14, 11}, {19, 16}, {14, 21}}), 2);
         }},
        {QStringLiteral("CellOpenIconSmall"),
         [](QPainter& p) {
             polyline(p, QPolygonF({{11, 14}, {16, 19}, {21, 14}}), 2);
         }},
        {QStringLiteral("CellOpenIconTemplate"),
         [](QPainter& p) {
             polyline(p, QPolygonF({{9, 13}, {16, 20}, {23, 13}}));
         }},
        {QStringLiteral("CellClosedIconTemplate"),
         [](QPainter& p) {
             polyline(p, QPolygonF({{13, 9}, {20, 16}, {13, 23}}));
         }},
        {QStringLiteral("CellTeamIconTemplate"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::black);
             p.drawEllipse(QRectF(6, 6, 8, 8));
             p.drawEllipse(QRectF(18, 6, 8, 8));
             p.drawPie(QRectF(2, 16, 16, 16), 0, 180 * 16);
             p.drawPie(QRectF(14, 16, 16, 16), 0, 180 * 16);
         }},
        {QStringLiteral("CellNoteIconTemplate"),
         [](QPainter& p) {
             p.setPen(pen(2));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(7, 4, 18, 24), 2, 2);
             for (const double y : {11.0, 16.0, 21.0})
                 p.drawLine(QPointF(11, y), QPointF(21, y));
         }},
        {QStringLiteral("CellNonBillableIconTemplate"),
         [](QPainter& p) {
             ring(p);
             p.drawLine(QPointF(8, 24), QPointF(24, 8));
         }},
        {QStringLiteral("CellWarningIconTemplate"),
         [](QPainter& p) {
             QPainterPath shape;
             shape.addPolygon(QPolygonF({{16, 3}, {30, 28}, {2, 28}, {16, 3}}));
             shape.addRect(QRectF(14.5, 11, 3, 9));
             shape.addRect(QRectF(14.5, 22, 3, 3));
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::black);
             p.drawPath(shape);
         }},
        {QStringLiteral("RecurringIconTemplate"),
         [](QPainter& p) {
             p.setPen(pen(2.5));
             p.setBrush(Qt::NoBrush);
             p.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 300 * 16);
             fill(p, QPolygonF({{22, 2}, {24, 11}, {15, 9}}));
         }},
        {QStringLiteral("CellDeleteIconTemplate"),
         [](QPainter& p) {
             p.setPen(pen(2));
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(6, 9), QPointF(26, 9));
             p.drawPolyline(QPolygonF({{13, 9}, {13, 5}, {19, 5}, {19, 9}}));
             p.drawPolyline(QPolygonF({{8.5, 9}, {10, 27}, {22, 27}, {23.5, 9}}));
             p.drawLine(QPointF(14, 13), QPointF(14, 23));
             p.drawLine(QPointF(18, 13), QPointF(18, 23));
         }},
        // The absence kinds: a sun, a cross, three dots, a marked calendar page, a clock
        // turned back and a star.
        {QStringLiteral("NonWorkingVacation"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::black);
             p.drawEllipse(QPointF(16, 16), 6, 6);
             p.setPen(pen(2.5));
             for (int ray = 0; ray < 8; ++ray) {
                 p.save();
                 p.translate(16, 16);
                 p.rotate(45.0 * ray);
                 p.drawLine(QPointF(0, -10), QPointF(0, -13));
                 p.restore();
             }
         }},
        {QStringLiteral("NonWorkingSick"),
         [](QPainter& p) {
             ring(p);
             fill(p, QPolygonF(QRectF(14, 9, 4, 14)));
             fill(p, QPolygonF(QRectF(9, 14, 14, 4)));
         }},
        {QStringLiteral("NonWorkingOther"),
         [](QPainter& p) {
             ring(p);
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::black);
             for (const double x : {10.5, 16.0, 21.5})
                 p.drawEllipse(QPointF(x, 16), 2, 2);
         }},
        {QStringLiteral("NonWorkingPublicHoliday"),
         [](QPainter& p) {
             p.setPen(pen(2));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(5, 7, 22, 20), 3, 3);
             p.drawLine(QPointF(5, 12), QPointF(27, 12));
             p.drawLine(QPointF(11, 4), QPointF(11, 9));
             p.drawLine(QPointF(21, 4), QPointF(21, 9));
             fill(p, QPolygonF(QRectF(17, 17, 6, 6)));
         }},
        {QStringLiteral("NonWorkingOvertimeCompensation"),
         [](QPainter& p) {
             p.setPen(pen(2));
             p.setBrush(Qt::NoBrush);
             p.drawArc(QRectF(4, 4, 24, 24), 120 * 16, -300 * 16);
             fill(p, QPolygonF({{3, 5}, {10, 7}, {4, 12}}));
             polyline(p, QPolygonF({{16, 10}, {16, 16}, {21, 19}}), 2);
         }},
        {QStringLiteral("NonWorkingSpecialLeave"),
         [](QPainter& p) {
             QPolygonF star;
             for (int point = 0; point < 10; ++point) {
                 const double radius = point % 2 == 0 ? 13 : 5.5;
                 const double angle = M_PI / 5 * point - M_PI / 2;
                 star << QPointF(16 + radius * std::cos(angle), 17 + radius * std::sin(angle));
             }
             fill(p, star);
         }},
        {QStringLiteral("ButtonXSmall"),
         [](QPainter& p) {
             p.setPen(pen(3));
             p.drawLine(QPointF(9, 9), QPointF(23, 23));
             p.drawLine(QPointF(23, 9), QPointF(9, 23));
         }},
        {QStringLiteral("ButtonLeftSmall"),
         [](QPainter& p) {
             p.setPen(pen(3));
             p.drawPolyline(QPolygonF({{20, 7}, {11, 16}, {20, 25}}));
         }},
        {QStringLiteral("ButtonRightSmall"),
         [](QPainter& p) {
             p.setPen(pen(3));
             p.drawPolyline(QPolygonF({{12, 7}, {21, 16}, {12, 25}}));
         }},
    };
    return table;
}

} // namespace

namespace CellIcons {

QImage image(const QString& name) {
    // Every row asks for its icons whenever it is drawn: the images are looked up once.
    static QHash<QString, QImage> known;
    if (const auto cached = known.constFind(name); cached != known.constEnd())
        return *cached;
    // The rows' own names are no theme's: a drawn one stands in without asking the theme.
    const auto drawing = drawings().constFind(name);
    QImage found = drawing == drawings().constEnd() ? Images::named(name) : Images::bundled(name);
    if (found.isNull() && drawing != drawings().constEnd()) {
        found = QImage(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        found.fill(Qt::transparent);
        QPainter painter(&found);
        painter.setRenderHint(QPainter::Antialiasing);
        (*drawing)(painter);
    }
    known.insert(name, found);
    return found;
}

QIcon tintedIcon(const QString& name, const QString& alternateName, const QColor& tint, bool mirrored) {
    // Rows use a handful of pictures in a few colours; the bound only keeps a store of many
    // project colours from holding an icon for each.
    static QCache<QString, QIcon> made(128);
    [[maybe_unused]] static const bool released = [] {
        // Pixmaps go before the application that made them.
        qAddPostRoutine([] { made.clear(); });
        return true;
    }();
    const QString key =
        name + u'\n' + alternateName + u'\n' + QString::number(tint.rgba(), 16) + (mirrored ? u'm' : u' ');
    if (const QIcon* icon = made.object(key))
        return *icon;
    auto* icon = new QIcon;
    const auto add = [&](const QString& imageName, QIcon::State state) {
        const QImage drawn = image(imageName);
        if (!drawn.isNull())
            icon->addPixmap(
                QPixmap::fromImage(Images::tinted(mirrored ? drawn.mirrored(true, false) : drawn, tint)),
                QIcon::Normal, state);
    };
    add(name, QIcon::Off);
    if (!alternateName.isEmpty())
        add(alternateName, QIcon::On);
    const QIcon result = *icon;
    made.insert(key, icon);
    return result;
}

QIcon rowActionIcon(const QString& name) {
    return tintedIcon(name, {}, NamedColors::named(QStringLiteral("cellTitleColor")));
}

} // namespace CellIcons
