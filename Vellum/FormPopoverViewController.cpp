#include "Vellum/FormPopoverViewController.h"

#include "Vellum/Form.h"
#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormPopover.h"
#include "Vellum/FormPopoverWindow.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <typeinfo>

namespace {

const Form* containerForm(const ViewController* controller) {
    const auto* container = dynamic_cast<const FormContainerViewController*>(controller);
    return container ? container->currentForm().get() : nullptr;
}

} // namespace

FormPopoverViewController::FormPopoverViewController(std::shared_ptr<const FormViewFactoryProtocoll> factory)
    : m_factory(std::move(factory)) {}

FormPopoverViewController::~FormPopoverViewController() {
    closeActivePopover();
}

void FormPopoverViewController::showPopover(std::shared_ptr<ViewController> content,
                                            const PopoverAnchor& anchor, bool important, PopoverEdge edge) {
    if (m_activePopover) {
        const Form* shown = containerForm(m_activePopover->contentViewController().get());
        const Form* asked = containerForm(content.get());
        // Asking twice for the same kind of form closes it.
        if (shown && asked && typeid(*shown) == typeid(*asked)) {
            closeActivePopover();
            return;
        }
    }
    if (!view()->isInWindow())
        return;
    closeActivePopover();

    m_activePopover = std::make_shared<FormPopover>(m_factory->makePopoverWindow());
    m_activePopover->setImportant(important);
    m_activePopover->setAnimates(true);
    m_activePopover->setDelegate(this);
    m_activePopover->setContentViewController(std::move(content));
    m_activePopover->show(anchor.positioningRect(), anchor, edge);
}

void FormPopoverViewController::closeActivePopover() {
    if (!m_activePopover)
        return;
    const auto popover = std::move(m_activePopover);
    popover->setDelegate(nullptr);
    popover->close();
}

bool FormPopoverViewController::popoverShouldClose(const FormPopover& popover) const {
    return !popover.isImportant() || popover.isDetached();
}

void FormPopoverViewController::popoverDidClose() {
    m_activePopover.reset();
}

bool FormPopoverViewController::popoverShouldDetach(const FormPopover&) const {
    return true;
}
