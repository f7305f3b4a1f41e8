#pragma once

#include "Vellum/FormRenderPass.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <optional>

class ElidedLabel;
class Form;
class FormButton;
class FormElement;
class QScrollArea;
class QWidget;

// Fills a content view with a form: the title (or, with sticky headers, a fixed header with
// the title and the cancel and default buttons over a scrolling part), the notices and the
// visible elements, each with its label. The element views belong to the elements and are
// only placed here; the renderer gives them back when it goes.
class FormViewRenderer {
public:
    using RenderMode = FormRenderPass::RenderMode;

    FormViewRenderer(QWidget* view, RenderMode mode, bool showBackNavigation);
    ~FormViewRenderer();
    FormViewRenderer(const FormViewRenderer&) = delete;
    FormViewRenderer& operator=(const FormViewRenderer&) = delete;

    RenderMode mode() const { return m_mode; }
    QWidget* view() const { return m_view; }
    QScrollArea* scrollView() const { return m_scrollView; }
    void setBackButtonHandler(std::function<void()> handler) { m_backButtonHandler = std::move(handler); }

    // Does nothing while the form needs no rendering.
    void render(Form& form);
    // Places everything again at the content view's current size.
    void layout();
    // The height the content needs at `width`.
    double heightForWidth(double width) const;

    const QList<std::shared_ptr<FormElement>>& renderedElements() const { return m_renderedElements; }
    const QList<std::shared_ptr<FormElement>>& titleElements() const { return m_titleElements; }
    ElidedLabel* labelOf(const FormElement& element) const { return m_labels.value(&element); }
    // The view that takes the focus first when the form comes on screen.
    QWidget* firstKeyView() const { return m_firstKeyView; }

private:
    struct Geometry;

    QWidget* elementContainer() const;
    void placeViews();
    void makeTitleElements(const FormRenderPass::Plan& plan);
    void makeStickyHeader(Form& form, const FormRenderPass::Plan& plan);
    void releaseHeaderButtons();
    void clear();
    void updateKeyViewLoop();
    Geometry compute(double width, std::optional<double> height) const;

    QWidget* const m_view;
    const RenderMode m_mode;
    const bool m_showBackNavigation;
    std::function<void()> m_backButtonHandler;
    QScrollArea* m_scrollView;
    QWidget* m_document = nullptr;
    QPointer<Form> m_form;
    bool m_isEmpty = true;
    QList<std::shared_ptr<FormElement>> m_renderedElements;
    QList<std::shared_ptr<FormElement>> m_titleElements;
    QHash<const FormElement*, ElidedLabel*> m_labels;
    QList<std::shared_ptr<FormButton>> m_headerButtons;
    QPointer<QWidget> m_firstKeyView;
    bool m_isLayingOut = false;
};
