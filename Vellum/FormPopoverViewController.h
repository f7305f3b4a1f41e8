#pragma once

#include "Vellum/PopoverAnchor.h"
#include "Vellum/ViewController.h"

#include <memory>

class FormPopover;
class FormViewFactoryProtocoll;

// Base of every controller that opens popovers: at most one is open at a time, asking
// again for the same kind of form closes it, and none outlives the controller.
class FormPopoverViewController : public ViewController {
public:
    explicit FormPopoverViewController(std::shared_ptr<const FormViewFactoryProtocoll> factory);
    ~FormPopoverViewController() override;

    FormPopover* activePopover() const { return m_activePopover.get(); }

    virtual void showPopover(std::shared_ptr<ViewController> content, const PopoverAnchor& anchor,
                             bool important, PopoverEdge edge);
    // Closes the open popover without telling this controller.
    virtual void closeActivePopover();
    virtual bool popoverShouldClose(const FormPopover& popover) const;
    // The open popover closed by the user or through its form. Overrides call this one.
    virtual void popoverDidClose();
    virtual bool popoverShouldDetach(const FormPopover& popover) const;

private:
    std::shared_ptr<const FormViewFactoryProtocoll> m_factory;
    std::shared_ptr<FormPopover> m_activePopover;
};
