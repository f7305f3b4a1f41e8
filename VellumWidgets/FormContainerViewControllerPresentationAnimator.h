#pragma once

#include <functional>
#include <memory>

class FormRenderViewController;
class QWidget;

// The slide of a pushed form (in from the right, the previous one out to the left) and of a
// popped one (out to the right, the previous one back in), 0.25 s, easing out. The size
// update runs when a slide starts and again when it has ended; both controllers stay alive
// until then.
class FormContainerViewControllerPresentationAnimator {
public:
    static void animatePresentation(QWidget& container, std::shared_ptr<FormRenderViewController> pushed,
                                    std::shared_ptr<FormRenderViewController> previous,
                                    std::function<void()> sizeUpdate);
    static void animateDismissal(QWidget& container, std::shared_ptr<FormRenderViewController> popped,
                                 std::shared_ptr<FormRenderViewController> previous,
                                 std::function<void()> sizeUpdate);
};
