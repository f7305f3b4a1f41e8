#include "Vellum/HeadlessFormContainerView.h"

#include "platform/dispatch/MainQueue.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormRenderViewController.h"

#include <QtCore/QPointer>

void HeadlessFormContainerView::showRoot(FormRenderViewController& root) {
    root.view();
}

void HeadlessFormContainerView::present(std::shared_ptr<FormRenderViewController> pushed,
                                        std::shared_ptr<FormRenderViewController> previous,
                                        std::function<void()> sizeUpdate) {
    pushed->view();
    slide(std::move(pushed), std::move(previous), std::move(sizeUpdate));
}

void HeadlessFormContainerView::dismiss(std::shared_ptr<FormRenderViewController> popped,
                                        std::shared_ptr<FormRenderViewController> previous,
                                        std::function<void()> sizeUpdate) {
    slide(std::move(popped), std::move(previous), std::move(sizeUpdate));
}

void HeadlessFormContainerView::slide(std::shared_ptr<FormRenderViewController> moving,
                                      std::shared_ptr<FormRenderViewController> previous,
                                      std::function<void()> sizeUpdate) {
    ++m_runningSlides;
    sizeUpdate();
    // Both controllers stay alive until the slide has ended.
    MainQueue::async([this, alive = QPointer<QObject>(controller()), moving, previous, sizeUpdate] {
        if (alive)
            --m_runningSlides;
        sizeUpdate();
    });
}

QSizeF HeadlessFormContainerView::preferredSize() const {
    const auto* container = static_cast<const FormContainerViewController*>(controller());
    const auto& stack = container->formRenderViewControllers();
    return stack.isEmpty() ? QSizeF() : stack.last()->view()->preferredSize();
}
