#pragma once

#include "Vellum/FormRenderPass.h"
#include "Vellum/PopoverAnchor.h"
#include "Vellum/ViewController.h"

#include <QtCore/QUrl>

#include <functional>

class Form;

// The view of a FormRenderViewController: a content view that a renderer fills with the
// form's elements.
class FormRenderView : public ControllerView {
public:
    using ControllerView::ControllerView;

    // Makes the content view (translucent with `effect`) and the renderer; the render mode
    // and the kind of content view stay as they are from then on.
    virtual void setUpRenderer(FormRenderPass::RenderMode mode, bool effect, bool showBackNavigation,
                               std::function<void()> backButtonHandler) = 0;
    virtual bool hasRenderer() const = 0;
    virtual void render(Form& form) = 0;
    // The content is at least the form's width wide; its height is what the layout needs.
    virtual void applyConstraints(const Form& form) = 0;
    // Shown in a popover or in a detached dialog, where the focus stays where it is.
    virtual bool isInPopoverOrDetachedWindow() const = 0;
    // Gives the keyboard focus to the content's first key view, or to nothing without one.
    virtual void focusFirstKeyView() = 0;
    // Return presses the form's default button from now on.
    virtual void updateDefaultButton(const Form& form) = 0;
    // What the user's current click or key points at, or this view.
    virtual PopoverAnchor presentationAnchor() = 0;
    // Opens a link in the desktop's default application for it.
    virtual void openUrl(const QUrl& url) = 0;
};
