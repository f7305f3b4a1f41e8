#include "VellumWidgets/FormContainerViewControllerPresentationAnimator.h"

#include "Vellum/FormRenderViewController.h"

#include <QtCore/QParallelAnimationGroup>
#include <QtCore/QPropertyAnimation>
#include <QtWidgets/QWidget>

namespace {

constexpr int slideMilliseconds = 250;

QWidget* widgetOf(FormRenderViewController& controller) {
    return dynamic_cast<QWidget*>(controller.view());
}

void addSlide(QParallelAnimationGroup& group, QWidget* view, int fromX, int toX) {
    auto* slide = new QPropertyAnimation(view, "pos", &group);
    slide->setDuration(slideMilliseconds);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(QPoint(fromX, 0));
    slide->setEndValue(QPoint(toX, 0));
    group.addAnimation(slide);
}

// Puts a controller's view into the container at `x`, as large as the container.
QWidget* attach(QWidget& container, FormRenderViewController& controller, int x) {
    QWidget* view = widgetOf(controller);
    view->setParent(&container);
    view->setGeometry(x, 0, container.width(), container.height());
    view->show();
    return view;
}

void detach(QWidget* view) {
    if (view) {
        view->hide();
        view->setParent(nullptr);
    }
}

} // namespace

void FormContainerViewControllerPresentationAnimator::animatePresentation(
    QWidget& container, std::shared_ptr<FormRenderViewController> pushed,
    std::shared_ptr<FormRenderViewController> previous, std::function<void()> sizeUpdate) {
    const int width = container.width();
    QWidget* pushedView = attach(container, *pushed, width);
    QWidget* previousView = previous ? widgetOf(*previous) : nullptr;
    auto* group = new QParallelAnimationGroup(&container);
    addSlide(*group, pushedView, width, 0);
    if (previousView)
        addSlide(*group, previousView, previousView->x(), -width);
    QObject::connect(group, &QAbstractAnimation::finished, &container,
                     [pushed, previous, previousView = QPointer<QWidget>(previousView), sizeUpdate] {
                         detach(previousView);
                         sizeUpdate();
                     });
    group->start(QAbstractAnimation::DeleteWhenStopped);
    sizeUpdate();
}

void FormContainerViewControllerPresentationAnimator::animateDismissal(
    QWidget& container, std::shared_ptr<FormRenderViewController> popped,
    std::shared_ptr<FormRenderViewController> previous, std::function<void()> sizeUpdate) {
    const int width = container.width();
    QWidget* poppedView = widgetOf(*popped);
    auto* group = new QParallelAnimationGroup(&container);
    addSlide(*group, poppedView, poppedView->x(), width);
    if (previous)
        addSlide(*group, attach(container, *previous, -width), -width, 0);
    QObject::connect(group, &QAbstractAnimation::finished, &container,
                     [popped, previous, poppedView = QPointer<QWidget>(poppedView), sizeUpdate] {
                         detach(poppedView);
                         sizeUpdate();
                     });
    group->start(QAbstractAnimation::DeleteWhenStopped);
    sizeUpdate();
}
