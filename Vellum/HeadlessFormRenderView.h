#pragma once

#include "Vellum/FormRenderView.h"

#include <QtCore/QList>
#include <QtCore/QUrl>

#include <optional>

class FormRenderViewController;

// A render view without widgets: it runs the render pass and keeps what it would show.
class HeadlessFormRenderView final : public FormRenderView {
public:
    explicit HeadlessFormRenderView(FormRenderViewController& controller);

    void setUpRenderer(FormRenderPass::RenderMode mode, bool effect, bool showBackNavigation,
                       std::function<void()> backButtonHandler) override;
    bool hasRenderer() const override { return m_mode.has_value(); }
    void render(Form& form) override;
    void applyConstraints(const Form& form) override;
    bool isInWindow() const override { return m_isInWindow; }
    void layoutNow() override {}
    QSizeF preferredSize() const override { return QSizeF(m_minimumWidth, 0); }
    bool isInPopoverOrDetachedWindow() const override { return m_isInPopoverOrDetachedWindow; }
    void focusFirstKeyView() override { m_hasFocusedFirstKeyView = true; }
    void updateDefaultButton(const Form&) override {}
    PopoverAnchor presentationAnchor() override;
    void openUrl(const QUrl& url) override { m_openedUrls.append(url); }

    // Where the view stands, set by tests.
    void setInWindow(bool inWindow) { m_isInWindow = inWindow; }
    void setInPopoverOrDetachedWindow(bool inPopover) { m_isInPopoverOrDetachedWindow = inPopover; }
    void setPresentationAnchor(const PopoverAnchor& anchor) { m_anchor = anchor; }

    std::optional<FormRenderPass::RenderMode> mode() const { return m_mode; }
    bool isEffectView() const { return m_isEffectView; }
    // Renders that rebuilt the content (a render of a form that needs none does nothing).
    int renderCount() const { return m_renderCount; }
    const std::optional<FormRenderPass::Plan>& lastPlan() const { return m_lastPlan; }
    bool hasFocusedFirstKeyView() const { return m_hasFocusedFirstKeyView; }
    const QList<QUrl>& openedUrls() const { return m_openedUrls; }
    // The back button of the rendered title.
    void clickBackButton();

private:
    std::optional<FormRenderPass::RenderMode> m_mode;
    bool m_isEffectView = false;
    bool m_showBackNavigation = false;
    std::function<void()> m_backButtonHandler;
    double m_minimumWidth = 0;
    bool m_isInWindow = true;
    bool m_isInPopoverOrDetachedWindow = false;
    bool m_hasFocusedFirstKeyView = false;
    std::optional<PopoverAnchor> m_anchor;
    int m_renderCount = 0;
    std::optional<FormRenderPass::Plan> m_lastPlan;
    QList<QUrl> m_openedUrls;
};
