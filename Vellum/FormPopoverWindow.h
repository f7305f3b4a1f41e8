#pragma once

#include "Vellum/PopoverAnchor.h"

#include <QtCore/QSizeF>

class FormPopover;
class ViewController;

// The window of a popover: an arrowed panel beside its anchor that the user can drag off
// into a window of its own. It reports the user's clicks outside and drags to its popover.
class FormPopoverWindow {
public:
    virtual ~FormPopoverWindow() = default;

    virtual void show(FormPopover& popover, ViewController& content, const PopoverAnchor& anchor,
                      const QRectF& rect, PopoverEdge edge) = 0;
    virtual void setContentSize(const QSizeF& size, bool animated) = 0;
    virtual void close(bool animated) = 0;
};
