#include "Vellum/HeadlessFormRenderView.h"

#include "Vellum/Form.h"
#include "Vellum/FormRenderViewController.h"

HeadlessFormRenderView::HeadlessFormRenderView(FormRenderViewController& controller)
    : FormRenderView(controller) {}

void HeadlessFormRenderView::setUpRenderer(FormRenderPass::RenderMode mode, bool effect,
                                           bool showBackNavigation, std::function<void()> backButtonHandler) {
    m_mode = mode;
    m_isEffectView = effect;
    m_showBackNavigation = showBackNavigation;
    m_backButtonHandler = std::move(backButtonHandler);
}

void HeadlessFormRenderView::render(Form& form) {
    std::optional<FormRenderPass::Plan> plan = FormRenderPass::begin(form, *m_mode, m_showBackNavigation);
    if (!plan)
        return;
    ++m_renderCount;
    m_lastPlan = std::move(plan);
}

void HeadlessFormRenderView::applyConstraints(const Form& form) {
    m_minimumWidth = form.width();
}

PopoverAnchor HeadlessFormRenderView::presentationAnchor() {
    if (m_anchor)
        return *m_anchor;
    return PopoverAnchor{controller(), QRectF(QPointF(), preferredSize()), 0, -1};
}

void HeadlessFormRenderView::clickBackButton() {
    if (m_lastPlan && m_lastPlan->titleText && m_showBackNavigation && m_backButtonHandler)
        m_backButtonHandler();
}
