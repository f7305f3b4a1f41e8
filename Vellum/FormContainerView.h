#pragma once

#include "Vellum/ViewController.h"

#include <functional>
#include <memory>

class FormRenderViewController;

// The view of a FormContainerViewController: shows the top render controller's view over
// its whole area and slides pushed forms in from the right and popped ones out again.
class FormContainerView : public ControllerView {
public:
    using ControllerView::ControllerView;

    // The root, without animation.
    virtual void showRoot(FormRenderViewController& root) = 0;
    // `sizeUpdate` runs when a slide starts and again when it has ended; the view keeps both
    // controllers alive until then.
    virtual void present(std::shared_ptr<FormRenderViewController> pushed,
                         std::shared_ptr<FormRenderViewController> previous,
                         std::function<void()> sizeUpdate) = 0;
    virtual void dismiss(std::shared_ptr<FormRenderViewController> popped,
                         std::shared_ptr<FormRenderViewController> previous,
                         std::function<void()> sizeUpdate) = 0;
};
