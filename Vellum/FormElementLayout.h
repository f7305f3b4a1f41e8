#pragma once

#include "Vellum/FormElement.h"

#include <QtCore/QList>
#include <QtCore/QRectF>

#include <functional>
#include <optional>

// Where a form's elements go: a pure function from the size hints of the labels, inputs and
// detail controls to rectangles in the container (points, y growing downwards).
//
// Left headers: each label stands right-aligned left of its input; the inputs form a column
// `inputSizeRatio` of the container's width wide, 20 from the right edge. Top headers: each
// label stands above its input; the vertical gaps follow the kinds of neighbouring elements.
class FormElementLayout {
public:
    struct SizeHint {
        double width = 0;
        double height = 0;
        // Distance from the top to the first baseline of text.
        double baseline = 0;
    };
    struct Item {
        FormLayoutKind kind = FormLayoutKind::input;
        // Whether the element's label text is empty (the top-headers layout then shows none).
        bool labelIsEmpty = true;
        SizeHint label;
        SizeHint view;
        // For views whose height follows their width (wrapping text); else the hint's height.
        std::function<double(double width)> heightForWidth;
        std::optional<SizeHint> detail;
    };
    struct Placement {
        // None when the label stays hidden.
        std::optional<QRectF> label;
        QRectF view;
        std::optional<QRectF> detail;
    };
    struct Result {
        QList<Placement> placements;
        // The container's height: 20 below the last view (0 without items), in a scroll view at
        // least the scroll view's height.
        double height = 0;
    };

    static Result leftHeaders(const QList<Item>& items, double width, double inputSizeRatio,
                              std::optional<double> scrollViewHeight = std::nullopt);
    static Result topHeaders(const QList<Item>& items, double width);

    // The fixed header of a sticky-headers form: the title, an optional subtitle, a separator,
    // and the cancel and default buttons right of the title when both are given.
    struct HeaderItems {
        SizeHint title;
        std::optional<SizeHint> subtitle;
        SizeHint separator;
        std::optional<SizeHint> defaultButton;
        std::optional<SizeHint> cancelButton;
    };
    struct HeaderPlacement {
        QRectF title;
        std::optional<QRectF> subtitle;
        QRectF separator;
        std::optional<QRectF> defaultButton;
        std::optional<QRectF> cancelButton;
    };
    struct StickyHeader {
        // None for a form without title text: no header at all.
        std::optional<HeaderPlacement> header;
        // Where the scrolling part starts.
        double scrollTop = 0;
    };
    static StickyHeader stickyHeader(const std::optional<HeaderItems>& items, double width);
};
