#include "PlinthWidgets/RoundedCornerShape.h"

QPainterPath RoundedCornerShape::path(const QRectF& rect) const {
    const double w = rect.width();
    const double h = rect.height();
    const double r = radius;
    QPainterPath path;
    path.moveTo(w, 0);
    if (corners.contains(RectCorners::topRight)) {
        path.lineTo(w - r, 0);
        path.quadTo(w, 0, w, r);
    } else {
        path.lineTo(w, 0);
    }
    if (corners.contains(RectCorners::bottomRight)) {
        path.lineTo(w, h - r);
        path.quadTo(w, h, w - r, h);
    } else {
        path.lineTo(w, h);
    }
    if (corners.contains(RectCorners::bottomLeft)) {
        path.lineTo(r, h);
        path.quadTo(0, h, 0, h - r);
    } else {
        path.lineTo(0, h);
    }
    if (corners.contains(RectCorners::topLeft)) {
        path.lineTo(0, r);
        path.quadTo(0, 0, r, 0);
    } else {
        path.lineTo(0, 0);
    }
    return path;
}
