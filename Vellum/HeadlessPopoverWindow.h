#pragma once

#include "Vellum/FormPopoverWindow.h"

// A popover window without widgets: the popover keeps its own state.
class HeadlessPopoverWindow final : public FormPopoverWindow {
public:
    void show(FormPopover&, ViewController&, const PopoverAnchor&, const QRectF&, PopoverEdge) override {}
    void setContentSize(const QSizeF&, bool) override {}
    void close(bool) override {}
};
