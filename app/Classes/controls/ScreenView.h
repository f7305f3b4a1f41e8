#pragma once

#include "app/Classes/controls/ColoredView.h"
#include "Vellum/ViewController.h"

// The widget of a screen's controller: a coloured view that reports its life to the
// controller like every controller view.
class ScreenView : public ColoredView, public ControllerView {
public:
    explicit ScreenView(ViewController& controller);

    bool isInWindow() const override { return parentWidget() != nullptr || isVisible(); }
    void layoutNow() override;
    // A screen of a fixed or least size is measured by it, not by its layout's hint alone.
    QSizeF preferredSize() const override {
        return sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize());
    }

    // The widget of a controller whose view is a widget (every controller of the program).
    static QWidget* widget(ViewController& controller);
};
