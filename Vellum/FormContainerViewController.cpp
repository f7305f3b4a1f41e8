#include "Vellum/FormContainerViewController.h"

#include "Vellum/Form.h"
#include "Vellum/FormContainerView.h"
#include "Vellum/FormRenderViewController.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

FormContainerViewController::FormContainerViewController(std::shared_ptr<Form> form)
    : m_rootViewController(std::make_shared<FormRenderViewController>(std::move(form), false)) {}

FormContainerViewController::~FormContainerViewController() {
    for (const auto& controller : m_formRenderViewControllers)
        controller->removeObserver(this);
}

std::shared_ptr<Form> FormContainerViewController::currentForm() const {
    return m_formRenderViewControllers.isEmpty() ? m_rootViewController->form()
                                                 : m_formRenderViewControllers.last()->form();
}

void FormContainerViewController::setHasStickyHeaders(bool sticky) {
    m_hasStickyHeaders = sticky;
    for (const auto& controller : m_formRenderViewControllers)
        controller->setHasStickyHeaders(sticky);
}

void FormContainerViewController::setNeedsEffectView(bool effect) {
    m_needsEffectView = effect;
    for (const auto& controller : m_formRenderViewControllers)
        controller->setNeedsEffectView(effect);
}

void FormContainerViewController::didCloseForm(FormRenderViewController&, const QVariant&) {}

ControllerView* FormContainerViewController::makeView() {
    return m_rootViewController->form()->viewFactory()->makeContainerView(*this);
}

void FormContainerViewController::viewDidLoad() {
    push(m_rootViewController);
}

void FormContainerViewController::push(std::shared_ptr<FormRenderViewController> controller) {
    const std::shared_ptr<FormRenderViewController> previous =
        m_formRenderViewControllers.isEmpty() ? nullptr : m_formRenderViewControllers.last();
    m_formRenderViewControllers.append(controller);
    controller->setNeedsEffectView(m_needsEffectView);
    controller->setHasStickyHeaders(m_hasStickyHeaders);

    using RenderEvent = FormRenderViewController::Event;
    controller->addObserver(this, &FormContainerViewController::renderViewControllerDidClose,
                            RenderEvent::close);
    controller->addObserver(this, &FormContainerViewController::updateSize, RenderEvent::sizeChanged);
    controller->addObserver(this, &FormContainerViewController::pushForm, RenderEvent::showForm);
    controller->addObserver(this, &FormContainerViewController::pop, RenderEvent::back);

    auto* view = static_cast<FormContainerView*>(this->view());
    if (!previous) {
        view->showRoot(*controller);
        return;
    }
    QPointer<FormContainerViewController> self(this);
    view->present(std::move(controller), previous, [self] {
        if (self)
            self->updateSize();
    });
}

void FormContainerViewController::pushForm(const QVariant& data) {
    if (std::shared_ptr<Form> form = Form::formFrom(data))
        push(std::make_shared<FormRenderViewController>(std::move(form), true));
}

void FormContainerViewController::pop() {
    if (m_formRenderViewControllers.size() < 2) {
        performAction(Event::close);
        return;
    }
    const std::shared_ptr<FormRenderViewController> popped = m_formRenderViewControllers.last();
    m_formRenderViewControllers.removeAll(popped);
    popped->removeObserver(this);
    QPointer<FormContainerViewController> self(this);
    static_cast<FormContainerView*>(view())->dismiss(popped, m_formRenderViewControllers.last(), [self] {
        if (self)
            self->updateSize();
    });
}

void FormContainerViewController::renderViewControllerDidClose(EventProtocol* sender, const QVariant& data) {
    auto* controller = dynamic_cast<FormRenderViewController*>(sender);
    if (!controller)
        return;
    didCloseForm(*controller, data);
    if (m_formRenderViewControllers.size() >= 2 && m_formRenderViewControllers.last().get() == controller)
        pop();
    else
        performAction(Event::close);
}

void FormContainerViewController::updateSize() {
    if (ControllerView* view = loadedView())
        view->layoutNow();
    performAction(Event::sizeChanged);
}
