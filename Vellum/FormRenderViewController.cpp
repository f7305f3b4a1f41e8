#include "Vellum/FormRenderViewController.h"

#include "Vellum/Form.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormRenderView.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

FormRenderViewController::FormRenderViewController(std::shared_ptr<Form> form, bool showBackNavigation)
    : FormPopoverViewController(form->viewFactory()), m_form(std::move(form)),
      m_showBackNavigation(showBackNavigation) {
    // Marked before it is observed: the first rendering comes when the view loads, not from an event.
    m_form->setNeedsRender(true);
    observeForm();
}

FormRenderViewController::~FormRenderViewController() {
    m_form->removeObserver(this);
}

void FormRenderViewController::setHasStickyHeaders(bool sticky) {
    m_hasStickyHeaders = sticky;
    m_form->setNeedsRender(true);
}

void FormRenderViewController::setNeedsEffectView(bool effect) {
    m_needsEffectView = effect;
    m_form->setNeedsRender(true);
}

ControllerView* FormRenderViewController::makeView() {
    return m_form->viewFactory()->makeRenderView(*this);
}

FormRenderView* FormRenderViewController::renderView() const {
    return static_cast<FormRenderView*>(loadedView());
}

void FormRenderViewController::observeForm() {
    Form& form = *m_form;
    form.addObserver(
        this, [this](EventProtocol*, const QVariant& data) { performAction(Event::showForm, data); },
        Form::Event::showForm);
    form.addObserver(this, &FormRenderViewController::replaceForm, Form::Event::replaceForm);
    // A burst of changes renders once, 0.1 s after the last.
    form.addObserver(this, &FormRenderViewController::render, Form::Event::internalNeedsRender, 0.1);
    form.addObserver(
        this, [this](EventProtocol*, const QVariant& data) { performAction(Event::close, data); },
        Form::Event::close);
    form.addObserver(this, &FormRenderViewController::openLink, Form::Event::showLink);
    form.addObserver(this, &FormRenderViewController::presentForm, Form::Event::presentForm);
}

void FormRenderViewController::render() {
    if (FormRenderView* view = renderView(); view && view->hasRenderer())
        view->render(*m_form);
    applyConstraints();
    if (FormRenderView* view = renderView())
        view->layoutNow();
    performAction(Event::sizeChanged);
}

void FormRenderViewController::applyConstraints() {
    if (FormRenderView* view = renderView(); view && view->hasRenderer())
        view->applyConstraints(*m_form);
}

void FormRenderViewController::replaceForm(const QVariant& data) {
    std::shared_ptr<Form> form = Form::formFrom(data);
    if (!form)
        return;
    m_form->removeObserver(this);
    m_form = std::move(form);
    m_form->setNeedsRender(true);
    observeForm();
    render();
    m_form->viewWillAppear();
}

void FormRenderViewController::presentForm(const QVariant& data) {
    const std::shared_ptr<Form> form = Form::formFrom(data);
    std::shared_ptr<ViewController> content = form ? std::make_shared<FormContainerViewController>(form)
                                                   : data.value<std::shared_ptr<ViewController>>();
    if (!content)
        return;
    const PopoverAnchor anchor = static_cast<FormRenderView*>(view())->presentationAnchor();
    showPopover(std::move(content), anchor, false, PopoverEdge::maxY);
}

void FormRenderViewController::openLink(const QVariant& data) {
    if (data.metaType() == QMetaType::fromType<QUrl>())
        static_cast<FormRenderView*>(view())->openUrl(data.toUrl());
}

void FormRenderViewController::viewDidLoad() {
    auto* view = renderView();
    QPointer<FormRenderViewController> self(this);
    view->setUpRenderer(m_hasStickyHeaders ? FormRenderPass::RenderMode::stickyHeaders
                                           : FormRenderPass::RenderMode::normal,
                        m_needsEffectView, m_showBackNavigation, [self] {
                            if (self)
                                self->performAction(Event::back);
                        });
    view->render(*m_form);
    applyConstraints();
}

void FormRenderViewController::viewWillAppear() {
    m_form->viewWillAppear();
}

void FormRenderViewController::viewDidAppear() {
    FormRenderView* view = renderView();
    if (view && !view->isInPopoverOrDetachedWindow())
        focusFirstKeyView();
}

void FormRenderViewController::focusFirstKeyView() {
    FormRenderView* view = renderView();
    if (view && view->isInWindow())
        view->focusFirstKeyView();
}

void FormRenderViewController::viewDidLayout() {
    if (FormRenderView* view = renderView())
        view->updateDefaultButton(*m_form);
}

void FormRenderViewController::cancelOperation() {
    performAction(Event::close);
}

void FormRenderViewController::popoverDidClose() {
    FormPopoverViewController::popoverDidClose();
    m_form->viewWillAppear();
    render();
}
