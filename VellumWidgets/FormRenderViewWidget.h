#pragma once

#include "Vellum/FormRenderView.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <memory>

class AppearanceMode;
class FormViewRenderer;
class FormRenderViewController;

// The widget of a FormRenderViewController: a content view over its whole area that a
// FormViewRenderer fills. Escape closes the form; Return presses its default button, and so
// does Ctrl+Return, whatever field has the focus, before any shortcut of the window or the
// application with that key.
class FormRenderViewWidget : public QWidget, public FormRenderView {
public:
    explicit FormRenderViewWidget(FormRenderViewController& controller);
    ~FormRenderViewWidget() override;

    void setUpRenderer(FormRenderPass::RenderMode mode, bool effect, bool showBackNavigation,
                       std::function<void()> backButtonHandler) override;
    bool hasRenderer() const override { return m_renderer != nullptr; }
    void render(Form& form) override;
    void applyConstraints(const Form& form) override;
    bool isInWindow() const override;
    void layoutNow() override;
    QSizeF preferredSize() const override { return sizeHint(); }
    bool isInPopoverOrDetachedWindow() const override;
    void focusFirstKeyView() override;
    void updateDefaultButton(const Form& form) override;
    PopoverAnchor presentationAnchor() override;
    void openUrl(const QUrl& url) override;

    FormViewRenderer* renderer() const { return m_renderer.get(); }
    QWidget* contentView() const { return m_contentView; }
    QPushButton* defaultButton() const { return m_defaultButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_renderer != nullptr; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FormRenderViewController& renderController() const;

    QWidget* m_contentView = nullptr;
    std::unique_ptr<FormViewRenderer> m_renderer;
    std::unique_ptr<AppearanceMode> m_appearanceMode;
    double m_minimumWidth = 0;
    QPointer<QPushButton> m_defaultButton;
};
