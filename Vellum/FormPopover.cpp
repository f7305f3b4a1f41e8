#include "Vellum/FormPopover.h"

#include "Vellum/FormContainerViewController.h"
#include "Vellum/FormPopoverViewController.h"
#include "Vellum/FormPopoverWindow.h"

#include <QtCore/QTimer>

namespace {

// Holds an object until the event loop's next turn. A timer rather than a posted call: a
// holder still waiting when the application quits is dropped rather than run inside Qt's
// teardown.
class NextTurnHolder : public QTimer {
public:
    explicit NextTurnHolder(std::shared_ptr<void> held) : m_held(std::move(held)) {
        setSingleShot(true);
        connect(this, &QTimer::timeout, this, [this] {
            m_held.reset();
            deleteLater();
        });
        start(0);
    }

private:
    std::shared_ptr<void> m_held;
};

} // namespace

FormPopover::FormPopover(std::unique_ptr<FormPopoverWindow> window) : m_window(std::move(window)) {}

FormPopover::~FormPopover() {
    if (m_isShown)
        m_window->close(false);
}

void FormPopover::setContentSize(const QSizeF& size) {
    m_contentSize = size;
    if (m_isShown)
        m_window->setContentSize(size, m_animates);
}

void FormPopover::show(const QRectF& rect, const PopoverAnchor& anchor, PopoverEdge edge) {
    m_positioningRect = rect;
    m_preferredEdge = edge;
    observeContainer();
    m_contentSize = m_content->view()->preferredSize();
    m_isShown = true;
    m_window->show(*this, *m_content, anchor, rect, edge);
}

void FormPopover::observeContainer() {
    auto* container = dynamic_cast<FormContainerViewController*>(m_content.get());
    if (!container)
        return;
    container->addObserver(
        this,
        [this](EventProtocol*, const QVariant&) {
            // The popover follows every rendering, push and pop at once, without an animated resize.
            m_animates = false;
            setContentSize(m_content->view()->preferredSize());
            m_animates = true;
        },
        FormContainerViewController::Event::sizeChanged);
    container->addObserver(
        this,
        [this](EventProtocol*, const QVariant&) {
            m_animates = true;
            close();
        },
        FormContainerViewController::Event::close);
}

void FormPopover::close() {
    if (!m_isShown)
        return;
    // The delegate usually lets go of this popover when it hears of the close, and the close
    // may come from inside the window's own event handling: both live on until the next turn.
    new NextTurnHolder(shared_from_this());
    m_isShown = false;
    m_window->close(m_animates);
    if (m_delegate)
        m_delegate->popoverDidClose();
}

void FormPopover::userClickedOutside() {
    if (m_isShown && (!m_delegate || m_delegate->popoverShouldClose(*this)))
        close();
}

void FormPopover::userDraggedOff() {
    if (m_isShown && (!m_delegate || m_delegate->popoverShouldDetach(*this)))
        m_isDetached = true;
}
