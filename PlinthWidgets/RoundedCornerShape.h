#pragma once

#include "PlinthWidgets/RectCorners.h"

#include <QtCore/QRectF>
#include <QtGui/QPainterPath>

// A rectangle whose chosen corners are rounded with quadratic curves whose control point
// is the corner itself. The radius is not limited; only the rectangle's size matters, the
// path runs from (0, 0) to (width, height).
struct RoundedCornerShape {
    double radius = 0;
    RectCorners corners;

    // One open path: from the top-right corner clockwise around to the top-left one.
    QPainterPath path(const QRectF& rect) const;
};
