#pragma once

#include "Vellum/FormContainerView.h"

// A container view without widgets: a slide ends on the next turn of the event loop.
class HeadlessFormContainerView final : public FormContainerView {
public:
    using FormContainerView::FormContainerView;

    void showRoot(FormRenderViewController& root) override;
    void present(std::shared_ptr<FormRenderViewController> pushed,
                 std::shared_ptr<FormRenderViewController> previous,
                 std::function<void()> sizeUpdate) override;
    void dismiss(std::shared_ptr<FormRenderViewController> popped,
                 std::shared_ptr<FormRenderViewController> previous,
                 std::function<void()> sizeUpdate) override;
    bool isInWindow() const override { return true; }
    void layoutNow() override {}
    QSizeF preferredSize() const override;

    // Slides started and not yet ended.
    int runningSlides() const { return m_runningSlides; }

private:
    void slide(std::shared_ptr<FormRenderViewController> moving,
               std::shared_ptr<FormRenderViewController> previous, std::function<void()> sizeUpdate);

    int m_runningSlides = 0;
};
