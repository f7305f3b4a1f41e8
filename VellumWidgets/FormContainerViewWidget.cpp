#include "VellumWidgets/FormContainerViewWidget.h"

#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormRenderViewController.h"
#include "VellumWidgets/FormContainerViewControllerPresentationAnimator.h"

FormContainerViewWidget::FormContainerViewWidget(FormContainerViewController& controller)
    : FormContainerView(controller) {}

QWidget* FormContainerViewWidget::topView() const {
    const auto& stack = static_cast<FormContainerViewController*>(controller())->formRenderViewControllers();
    return stack.isEmpty() ? nullptr : dynamic_cast<QWidget*>(stack.last()->view());
}

void FormContainerViewWidget::showRoot(FormRenderViewController& root) {
    auto* view = dynamic_cast<QWidget*>(root.view());
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
    updateGeometry();
}

void FormContainerViewWidget::present(std::shared_ptr<FormRenderViewController> pushed,
                                      std::shared_ptr<FormRenderViewController> previous,
                                      std::function<void()> sizeUpdate) {
    FormContainerViewControllerPresentationAnimator::animatePresentation(
        *this, std::move(pushed), std::move(previous), std::move(sizeUpdate));
}

void FormContainerViewWidget::dismiss(std::shared_ptr<FormRenderViewController> popped,
                                      std::shared_ptr<FormRenderViewController> previous,
                                      std::function<void()> sizeUpdate) {
    FormContainerViewControllerPresentationAnimator::animateDismissal(
        *this, std::move(popped), std::move(previous), std::move(sizeUpdate));
}

void FormContainerViewWidget::layoutNow() {
    updateGeometry();
    if (QWidget* top = topView())
        top->resize(size());
}

QSize FormContainerViewWidget::sizeHint() const {
    const QWidget* top = topView();
    return top ? top->sizeHint() : QSize();
}

QSize FormContainerViewWidget::minimumSizeHint() const {
    const QWidget* top = topView();
    return top ? top->minimumSizeHint() : QSize();
}

int FormContainerViewWidget::heightForWidth(int width) const {
    const QWidget* top = topView();
    return top ? top->heightForWidth(width) : 0;
}

void FormContainerViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (QWidget* top = topView())
        top->resize(size());
}
