#pragma once

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

// Mouse events as the window system delivers them. Sent to the top-level window, they
// reach whichever widget Qt finds under the pointer; sent to a widget, only that widget.
namespace WidgetEvents {

inline void mouse(QObject* receiver, QEvent::Type type, const QPointF& position, const QPointF& global,
                  Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, position, position, global, button, buttons, modifiers);
    QCoreApplication::sendEvent(receiver, &event);
}

// A press and a release at `position` in `widget`'s coordinates.
inline void click(QWidget* widget, const QPointF& position, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF global = widget->mapToGlobal(position);
    mouse(widget, QEvent::MouseButtonPress, position, global, button);
    mouse(widget, QEvent::MouseButtonRelease, position, global, button);
}

// A press and a release through the window, at `position` in the window's coordinates.
inline void clickWindow(QWidget* window, const QPointF& position, Qt::MouseButton button = Qt::LeftButton) {
    QWindow* handle = window->windowHandle();
    const QPointF global = window->mapToGlobal(position);
    mouse(handle, QEvent::MouseButtonPress, position, global, button);
    mouse(handle, QEvent::MouseButtonRelease, position, global, button);
}

} // namespace WidgetEvents
