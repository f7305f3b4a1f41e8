#include "app/Classes/controls/WindowCentring.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

QPointer<QWidget> g_mainWindow;

QScreen* mainWindowScreen() {
    QScreen* screen = g_mainWindow ? g_mainWindow->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

void moveToCentre(QWidget* window, QPoint offset) {
    const QScreen* screen = mainWindowScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(available.center() + offset);
    // A window larger than the screen keeps its title bar on it.
    frame.moveTopLeft(
        QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    window->move(frame.topLeft());
}

// Centres its window once more when the window's first expose tells that it is mapped.
class CentringWhenMapped : public QObject {
public:
    explicit CentringWhenMapped(QWidget* window) : QObject(window), m_window(window) {
        // The native window exists from the show on.
        window->installEventFilter(this);
        watchNativeWindow();
    }

    QPoint offset;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            watchNativeWindow();
        } else if (event->type() == QEvent::Expose && watched == m_window->windowHandle() &&
                   m_window->windowHandle()->isExposed() && !m_done) {
            m_done = true;
            // Once the expose has been handled: the window paints into its backing store then.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    moveToCentre(m_window, offset);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void watchNativeWindow() {
        if (QWindow* native = m_window->windowHandle())
            native->installEventFilter(this);
    }

    QWidget* m_window;
    bool m_done = false;
};

} // namespace

void WindowCentring::setMainWindow(QWidget* window) {
    g_mainWindow = window;
}

void WindowCentring::centre(QWidget* window, QPoint offset) {
    moveToCentre(window, offset);
    if (window->windowHandle() && window->windowHandle()->isExposed())
        return;
    // Without a meta-object of its own, findChild would take any child for it.
    CentringWhenMapped* pending = nullptr;
    for (QObject* child : window->children())
        if (auto* centring = dynamic_cast<CentringWhenMapped*>(child))
            pending = centring;
    if (!pending)
        pending = new CentringWhenMapped(window);
    pending->offset = offset;
}
