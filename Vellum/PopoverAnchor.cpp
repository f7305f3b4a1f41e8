#include "Vellum/PopoverAnchor.h"

QRectF PopoverAnchor::positioningRect() const {
    if (segmentCount <= 0)
        return bounds;
    const double width = bounds.width() / segmentCount;
    const int segment = selectedSegment < 0 ? 0 : selectedSegment;
    return QRectF(bounds.x() + width * segment, bounds.y(), width, bounds.height());
}
