#include "Vellum/FormElementLayout.h"

#include <algorithm>

namespace {

constexpr double edgePadding = 20;
constexpr double elementTopPadding = 8;
constexpr double labelInputSpacing = 10;
constexpr double separatorInset = 10;
constexpr double titleTopPadding = 16;
constexpr double labelTopSpacing = 16;
constexpr double labelToInput = 4;
constexpr double bottomPadding = 20;

double viewHeight(const FormElementLayout::Item& item, double width) {
    return item.heightForWidth ? item.heightForWidth(width) : item.view.height;
}

// The detail control sits 20 from the right edge, centred on its input; the input ends 10
// left of it.
QRectF placeDetail(const FormElementLayout::SizeHint& detail, const QRectF& view, double width) {
    return QRectF(width - edgePadding - detail.width, view.y() + (view.height() - detail.height) / 2,
                  detail.width, detail.height);
}

// Left edge 20 in, right edge 20 from the container's right or 10 left of the detail control.
double spanRight(const FormElementLayout::Item& item, double width) {
    return item.detail ? width - edgePadding - item.detail->width - labelInputSpacing : width - edgePadding;
}

} // namespace

FormElementLayout::Result FormElementLayout::leftHeaders(const QList<Item>& items, double width,
                                                         double inputSizeRatio,
                                                         std::optional<double> scrollViewHeight) {
    Result result;
    std::optional<double> previousBottom;
    for (const Item& item : items) {
        const bool isFullWidth = item.kind == FormLayoutKind::title ||
                                 item.kind == FormLayoutKind::stateView || inputSizeRatio >= 1.0;
        const bool isSeparator = item.kind == FormLayoutKind::separator;
        const double top = previousBottom
                               ? *previousBottom + elementTopPadding
                               : (item.kind == FormLayoutKind::title ? titleTopPadding : elementTopPadding);
        double left = 0;
        double right = 0;
        if (isSeparator) {
            left = separatorInset;
            right = width - separatorInset;
        } else if (isFullWidth) {
            left = edgePadding;
            right = spanRight(item, width);
        } else {
            right = spanRight(item, width);
            const double inputWidth =
                width * inputSizeRatio - (item.detail ? item.detail->width + labelInputSpacing : 0);
            left = right - inputWidth;
        }
        Placement placement;
        placement.view = QRectF(left, top, right - left, viewHeight(item, right - left));
        if (item.detail && !isSeparator)
            placement.detail = placeDetail(*item.detail, placement.view, width);
        if (!isSeparator && !isFullWidth) {
            // The label shares the input's first baseline and yields its width first.
            const double labelWidth = std::max(0.0, left - labelInputSpacing - edgePadding);
            placement.label = QRectF(edgePadding, top + item.view.baseline - item.label.baseline, labelWidth,
                                     item.label.height);
        }
        previousBottom = placement.view.bottom();
        result.placements.append(placement);
    }
    if (previousBottom)
        result.height = *previousBottom + bottomPadding;
    if (scrollViewHeight)
        result.height = std::max(result.height, *scrollViewHeight);
    return result;
}

FormElementLayout::Result FormElementLayout::topHeaders(const QList<Item>& items, double width) {
    Result result;
    std::optional<double> lastBottom;
    const Item* previous = nullptr;
    for (const Item& item : items) {
        const bool isFullWidth = item.kind == FormLayoutKind::title || item.kind == FormLayoutKind::stateView;
        const bool isSeparator = item.kind == FormLayoutKind::separator;
        const bool labelShown = !isSeparator && !isFullWidth && !item.labelIsEmpty;
        Placement placement;
        if (labelShown) {
            const double gap =
                previous && previous->kind == FormLayoutKind::separator ? elementTopPadding : labelTopSpacing;
            const double labelTop = lastBottom ? *lastBottom + gap : elementTopPadding;
            placement.label = QRectF(edgePadding, labelTop, width - 2 * edgePadding, item.label.height);
            lastBottom = placement.label->bottom();
        }

        double m = 1;
        if (!previous) {
            m = item.kind == FormLayoutKind::title ? 2 : 1;
        } else {
            if (previous->kind != FormLayoutKind::separator && previous->kind != FormLayoutKind::checkBox)
                m = labelShown ? 1 : 2;
            if (previous->kind == FormLayoutKind::radioButton && item.kind == FormLayoutKind::radioButton)
                m = 1;
            if (item.kind == FormLayoutKind::title)
                m = 2;
            if (previous->kind == FormLayoutKind::title)
                m = 0.5;
        }
        const double top =
            labelShown ? *lastBottom + labelToInput : (lastBottom ? *lastBottom : 0) + elementTopPadding * m;

        const double left = isSeparator ? separatorInset : edgePadding;
        const double right = isSeparator ? width - separatorInset : spanRight(item, width);
        placement.view = QRectF(left, top, right - left, viewHeight(item, right - left));
        if (item.detail && !isSeparator)
            placement.detail = placeDetail(*item.detail, placement.view, width);
        lastBottom = placement.view.bottom();
        previous = &item;
        result.placements.append(placement);
    }
    if (lastBottom)
        result.height = *lastBottom + bottomPadding;
    return result;
}

FormElementLayout::StickyHeader FormElementLayout::stickyHeader(const std::optional<HeaderItems>& items,
                                                                double width) {
    StickyHeader sticky;
    if (!items) {
        sticky.scrollTop = elementTopPadding;
        return sticky;
    }
    HeaderPlacement header;
    header.title = QRectF(edgePadding, titleTopPadding, items->title.width, items->title.height);
    if (items->defaultButton && items->cancelButton) {
        const SizeHint& ok = *items->defaultButton;
        const SizeHint& cancel = *items->cancelButton;
        const double centreY = header.title.center().y();
        header.defaultButton =
            QRectF(width - edgePadding - ok.width, centreY - ok.height / 2, ok.width, ok.height);
        header.cancelButton = QRectF(header.defaultButton->x() - labelInputSpacing - cancel.width,
                                     centreY - cancel.height / 2, cancel.width, cancel.height);
        header.title.setRight(header.cancelButton->x() - labelInputSpacing);
    }
    double bottom = header.title.bottom();
    if (items->subtitle) {
        header.subtitle = QRectF(edgePadding, bottom, items->subtitle->width, items->subtitle->height);
        bottom = header.subtitle->bottom();
    }
    header.separator = QRectF(separatorInset, bottom + elementTopPadding, width - 2 * separatorInset,
                              items->separator.height);
    sticky.scrollTop = header.separator.bottom();
    sticky.header = header;
    return sticky;
}
