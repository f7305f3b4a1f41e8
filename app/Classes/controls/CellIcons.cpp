#include "app/Classes/controls/CellIcons.h"

#include "PlinthWidgets/Images.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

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
    QImage found = Images::named(name);
    if (found.isNull()) {
        if (const auto drawing = drawings().constFind(name); drawing != drawings().constEnd()) {
            found = QImage(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
            found.fill(Qt::transparent);
            QPainter painter(&found);
            painter.setRenderHint(QPainter::Antialiasing);
            (*drawing)(painter);
        }
    }
    known.insert(name, found);
    return found;
}

} // namespace CellIcons
