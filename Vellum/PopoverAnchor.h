#pragma once

#include <QtCore/QObject>
#include <QtCore/QRectF>

// The side of the anchor rectangle a popover prefers to open on, in the view's own
// coordinates (y grows downwards: maxY is below the anchor).
enum class PopoverEdge { minX = 0, minY = 1, maxX = 2, maxY = 3 };

// The view a popover points at.
struct PopoverAnchor {
    QObject* view = nullptr;
    QRectF bounds;
    // A segmented control's number of segments and selected one; 0 for any other view.
    int segmentCount = 0;
    int selectedSegment = -1;

    // The part of the anchor the popover points at: the bounds, or the selected segment's
    // share of them (the first when none is selected).
    QRectF positioningRect() const;
};
