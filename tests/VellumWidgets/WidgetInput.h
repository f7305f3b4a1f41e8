#pragma once

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <memory>

// What a user does to a widget, sent as the window system would.
namespace WidgetInput {

inline void mouse(QWidget* widget, QEvent::Type type, const QPoint& position) {
    QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A left click, at the widget's centre unless a point is given.
inline void click(QWidget* widget, std::optional<QPoint> at = std::nullopt) {
    const QPoint position = at.value_or(widget->rect().center());
    mouse(widget, QEvent::MouseButtonPress, position);
    mouse(widget, QEvent::MouseButtonRelease, position);
}

// A left click delivered through the widget's window, which also moves the focus as a real
// click does.
inline void clickThroughWindow(QWidget* widget) {
    QWidget* window = widget->window();
    const QPointF position = widget->mapTo(window, widget->rect().center());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, position, position, window->mapToGlobal(position), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }
}

inline void key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = QString(), QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent event(type, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &event);
}

// Each character typed as a key press and release.
inline void type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const int code = c.toUpper().unicode();
        key(widget, code, Qt::NoModifier, QString(c));
        key(widget, code, Qt::NoModifier, QString(c), QEvent::KeyRelease);
    }
}

// A shown, active window around `view`, so that focus and clicks work as on screen.
inline std::unique_ptr<QWidget> windowWith(QWidget* view, const QSize& size = QSize(420, 240)) {
    auto window = std::make_unique<QWidget>();
    view->setParent(window.get());
    view->setGeometry(QRect(QPoint(10, 10), view->sizeHint().expandedTo(QSize(200, 24))));
    window->resize(size);
    window->show();
    view->show();
    QApplication::setActiveWindow(window.get());
    return window;
}

} // namespace WidgetInput
