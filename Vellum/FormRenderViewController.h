#pragma once

#include "Plinth/EventProtocol.h"
#include "Vellum/FormPopoverViewController.h"

#include <memory>

class Form;
class FormRenderView;

// Shows one form: renders it when its view loads and again 0.1 s after each burst of
// render requests, turns the form's events into its own for the container, shows nested
// forms and other controllers in popovers, and closes on Escape.
class FormRenderViewController : public FormPopoverViewController, public EventProtocol {
public:
    enum class Event : quint64 {
        sizeChanged = 0, // after each rendering but the first
        close = 1,       // data: what the form's close carried
        showForm = 2,    // data: the form to push
        back = 3,
    };

    FormRenderViewController(std::shared_ptr<Form> form, bool showBackNavigation);
    ~FormRenderViewController() override;

    const std::shared_ptr<Form>& form() const { return m_form; }
    bool showBackNavigation() const { return m_showBackNavigation; }
    bool hasStickyHeaders() const { return m_hasStickyHeaders; }
    // Takes full effect when set before the view loads; later it only renders again.
    void setHasStickyHeaders(bool sticky);
    bool needsEffectView() const { return m_needsEffectView; }
    void setNeedsEffectView(bool effect);

    void render();
    // Gives the keyboard to the form's first element. In a popover or a detached window the
    // form only takes it when asked: it comes on screen without taking the keyboard there.
    void focusFirstKeyView();
    void replaceForm(const QVariant& data);
    void presentForm(const QVariant& data);

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidLayout() override;
    void cancelOperation() override;
    void popoverDidClose() override;

protected:
    ControllerView* makeView() override;

private:
    FormRenderView* renderView() const;
    void observeForm();
    void applyConstraints();
    void openLink(const QVariant& data);

    std::shared_ptr<Form> m_form;
    const bool m_showBackNavigation;
    bool m_hasStickyHeaders = false;
    bool m_needsEffectView = false;
};
