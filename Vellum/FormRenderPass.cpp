#include "Vellum/FormRenderPass.h"

#include "Vellum/Form.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormResource.h"

std::optional<FormRenderPass::Plan> FormRenderPass::begin(Form& form, RenderMode mode,
                                                          bool showBackNavigation) {
    if (!form.needsRender())
        return std::nullopt;
    form.setNeedsRender(false);

    Plan plan;
    QList<std::shared_ptr<FormElement>> candidates = form.noticeElements();
    plan.scrollToTop = !candidates.isEmpty();
    candidates += form.elements();

    if (form.title())
        plan.titleText = form.title();
    else if (showBackNavigation)
        plan.titleText = FormResource::localized(QStringLiteral("FormBackTitle"));
    if (plan.titleText)
        plan.subtitle = form.subtitle();

    // The sticky header holds the default button beside the title; without a title there is
    // no header, and the button stays among the elements.
    const FormElement* headerButton =
        mode == RenderMode::stickyHeaders && plan.titleText ? form.defaultButton().get() : nullptr;
    bool lastWasSeparator = false;
    for (const auto& element : candidates) {
        if (!form.enabled()) {
            element->setEnabled(false);
            if (const auto detail = element->detailElement())
                detail->setEnabled(false);
        }
        if (headerButton && element.get() == headerButton)
            continue;
        const bool isSeparator = element->layoutKind() == FormLayoutKind::separator;
        // Separators in a row collapse into one, also across hidden elements.
        if (isSeparator && lastWasSeparator)
            continue;
        if (element->isHidden())
            continue;
        plan.renderedElements.append(element);
        lastWasSeparator = isSeparator;
    }

    plan.isEmpty = form.elements().isEmpty();
    return plan;
}

QList<QPair<QObject*, QObject*>> FormRenderPass::keyViewLinks(QObject* content, bool contentHasNextKeyView,
                                                              const QList<QObject*>& responders) {
    QList<QPair<QObject*, QObject*>> links;
    if (responders.isEmpty())
        return links;
    if (!contentHasNextKeyView)
        links.append(qMakePair(content, responders.first()));
    for (qsizetype i = 1; i < responders.size(); ++i)
        links.append(qMakePair(responders[i - 1], responders[i]));
    links.append(qMakePair(responders.last(), content));
    return links;
}
