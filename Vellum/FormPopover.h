#pragma once

#include "Vellum/PopoverAnchor.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>

#include <memory>

class FormPopoverViewController;
class FormPopoverWindow;
class ViewController;

// A popover beside a view. Showing a form container, it follows the container's size at
// once and closes when the container's form closes. An important popover stays open on
// clicks outside it until the user has dragged it off into its own window.
class FormPopover : public QObject, public std::enable_shared_from_this<FormPopover> {
public:
    explicit FormPopover(std::unique_ptr<FormPopoverWindow> window);
    ~FormPopover() override;

    bool isImportant() const { return m_isImportant; }
    void setImportant(bool important) { m_isImportant = important; }
    bool animates() const { return m_animates; }
    void setAnimates(bool animates) { m_animates = animates; }
    FormPopoverViewController* delegate() const { return m_delegate; }
    void setDelegate(FormPopoverViewController* delegate) { m_delegate = delegate; }
    const std::shared_ptr<ViewController>& contentViewController() const { return m_content; }
    void setContentViewController(std::shared_ptr<ViewController> content) { m_content = std::move(content); }

    bool isShown() const { return m_isShown; }
    bool isDetached() const { return m_isDetached; }
    QSizeF contentSize() const { return m_contentSize; }
    // Where the popover was last shown.
    QRectF positioningRect() const { return m_positioningRect; }
    PopoverEdge preferredEdge() const { return m_preferredEdge; }
    void setContentSize(const QSizeF& size);

    // Shows the content view controller, which must be set.
    void show(const QRectF& rect, const PopoverAnchor& anchor, PopoverEdge edge);
    // Closes and tells the delegate, when it has one.
    void close();

    // What the user does, reported by the window.
    void userClickedOutside();
    void userDraggedOff();

private:
    void observeContainer();

    std::unique_ptr<FormPopoverWindow> m_window;
    bool m_isImportant = false;
    bool m_animates = true;
    bool m_isShown = false;
    bool m_isDetached = false;
    QSizeF m_contentSize;
    QRectF m_positioningRect;
    PopoverEdge m_preferredEdge = PopoverEdge::maxY;
    QPointer<FormPopoverViewController> m_delegate;
    std::shared_ptr<ViewController> m_content;
};
