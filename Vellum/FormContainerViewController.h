#pragma once

#include "Plinth/EventProtocol.h"
#include "Vellum/ViewController.h"

#include <QtCore/QList>

#include <memory>

class Form;
class FormRenderViewController;

// The unit every form is shown in: a stack of render controllers, the root form's first.
// A form that shows another pushes it (it slides in with a back button); back pops it. The
// container tells its host `sizeChanged` and, when the root or a form below the top wants
// to close, `close`; what a closing form passes on reaches only didCloseForm.
class FormContainerViewController : public ViewController, public EventProtocol {
public:
    enum class Event : quint64 { sizeChanged = 0, close = 1 };

    explicit FormContainerViewController(std::shared_ptr<Form> form);
    ~FormContainerViewController() override;

    const QList<std::shared_ptr<FormRenderViewController>>& formRenderViewControllers() const {
        return m_formRenderViewControllers;
    }
    const std::shared_ptr<FormRenderViewController>& rootViewController() const {
        return m_rootViewController;
    }
    // The form on screen: the top of the stack, or the root's form before the view has loaded.
    std::shared_ptr<Form> currentForm() const;

    bool hasStickyHeaders() const { return m_hasStickyHeaders; }
    void setHasStickyHeaders(bool sticky);
    bool needsEffectView() const { return m_needsEffectView; }
    void setNeedsEffectView(bool effect);

    // Hears what a stacked form passed on when it closed, before anything else happens.
    virtual void didCloseForm(FormRenderViewController& sender, const QVariant& data);

    void push(std::shared_ptr<FormRenderViewController> controller);
    void pop();
    void updateSize();

    void viewDidLoad() override;

protected:
    ControllerView* makeView() override;

private:
    void renderViewControllerDidClose(EventProtocol* sender, const QVariant& data);
    void pushForm(const QVariant& data);

    QList<std::shared_ptr<FormRenderViewController>> m_formRenderViewControllers;
    std::shared_ptr<FormRenderViewController> m_rootViewController;
    bool m_hasStickyHeaders = false;
    bool m_needsEffectView = false;
};
