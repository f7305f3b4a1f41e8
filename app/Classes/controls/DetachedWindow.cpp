#include "app/Classes/controls/DetachedWindow.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/controls/WindowCentring.h"
#include "app/Classes/controls/WindowCloseKeys.h"

#include "platform/defaults/UserDefaults.h"
#include "PlinthWidgets/FlippedEffectView.h"
#include "Vellum/FormContainerViewController.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// "Velt3." and the content's class name as the source names it: a key that stays the same
// whichever compiler built the program, unlike the type's mangled name.
QString frameKeyOf(const ViewController& content) {
    const char* mangled = typeid(content).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QStringLiteral("DetachedWindowFrame Velt3.") + QLatin1String(status == 0 ? name.get() : mangled);
}

} // namespace

DetachedWindow::DetachedWindow(std::shared_ptr<ViewController> content, bool resizable)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_content(std::move(content)), m_resizable(resizable) {
    setAttribute(Qt::WA_DeleteOnClose);
    WindowCloseKeys::install(*this);
}

DetachedWindow* DetachedWindow::make(std::shared_ptr<ViewController> contentViewController,
                                     const QString& title, bool fullSize, bool visualEffect, bool resizable) {
    auto* window = new DetachedWindow(std::move(contentViewController), resizable);
    if (visualEffect)
        window->m_backdrop = new FlippedEffectView(window);
    window->m_contentView = ScreenView::widget(*window->m_content);
    window->m_contentView->setParent(window);
    window->m_contentView->show();
    if (auto* container = dynamic_cast<FormContainerViewController*>(window->m_content.get()))
        container->addObserver(window, &DetachedWindow::followContentSize,
                               FormContainerViewController::Event::sizeChanged);
    // A full-size window shows its content under a title bar without a title.
    window->setWindowTitle(fullSize ? QString() : title);
    window->followContentSize();
    if (resizable)
        window->setMinimumSize(window->size());
    return window;
}

DetachedWindow::~DetachedWindow() {
    // The content view stays its controller's.
    if (m_contentView && m_contentView->parent() == this) {
        m_contentView->hide();
        m_contentView->setParent(nullptr);
    }
}

void DetachedWindow::followContentSize() {
    // Never smaller than the content allows: its view is a plain child, whose minimum size no
    // layout hands up to the window.
    QSize size = m_content->view()->preferredSize().toSize();
    if (m_contentView)
        size = size.expandedTo(m_contentView->minimumSize());
    if (m_resizable)
        resize(size.expandedTo(minimumSize()));
    else
        setFixedSize(size);
}

void DetachedWindow::setFloating(bool floating) {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (visible)
        QWidget::show();
}

void DetachedWindow::show(bool restoreFrame, const UserDefaults& frames, QPoint offset) {
    if (isVisible())
        m_content->viewDidAppear();
    if (restoreFrame) {
        // Every window of one kind of content shares the place.
        m_frameKey = frameKeyOf(*m_content);
        m_frames = std::make_unique<UserDefaults>(frames);
        const QVariant stored = m_frames->object(m_frameKey);
        // A place no screen shows any more (a screen was removed) counts as none.
        if (stored.typeId() == QMetaType::QPoint && QGuiApplication::screenAt(stored.toPoint())) {
            move(stored.toPoint() + offset);
        } else {
            m_frames->remove(m_frameKey);
            WindowCentring::centre(this, offset);
        }
    } else {
        WindowCentring::centre(this, offset);
    }
    makeKeyAndOrderFront();
}

void DetachedWindow::makeKeyAndOrderFront() {
    QWidget::show();
    raise();
    activateWindow();
}

void DetachedWindow::closeWindow() {
    m_closing = true;
    close();
}

void DetachedWindow::closeEvent(QCloseEvent* event) {
    if (!m_closing && closeButtonClicked) {
        event->ignore();
        closeButtonClicked();
        return;
    }
    QWidget::closeEvent(event);
}

void DetachedWindow::hideEvent(QHideEvent* event) {
    if (m_frames)
        m_frames->set(m_frameKey, pos());
    QWidget::hideEvent(event);
}

void DetachedWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_backdrop)
        m_backdrop->setGeometry(rect());
    m_contentView->setGeometry(rect());
}
