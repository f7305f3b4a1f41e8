#include "helper/Classes/MenubarMenuRenderer.h"

#include "helper/Classes/StatusItem.h"
#include "helper/Classes/View/MenuBarCustomMenu.h"

#include "Plinth/Localization.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QBoxLayout>

namespace {

using ActionKind = MenuEntry::Entry::Action::Kind;

constexpr double kSecondsPerMinute = 60;
constexpr int kWindowMargin = 4;

bool isWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

MenuBarMenuContentView::MenuBarMenuContentView()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_customMenu(new MenuBarCustomMenu(MenubarMenuRenderer::minMenuWidth)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(localized(QStringLiteral("MenubarMenuTitle")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
    layout->addWidget(m_customMenu);
    m_customMenu->resizedHandler = [view = QPointer(this)] {
        if (view)
            view->setFixedSize(view->m_customMenu->size() + QSize(2 * kWindowMargin, 2 * kWindowMargin));
    };
}

void MenuBarMenuContentView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow())
        close();
}

void MenuBarMenuContentView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void MenuBarMenuContentView::closeEvent(QCloseEvent* event) {
    m_customMenu->tearDown();
    Q_EMIT willClose();
    QWidget::closeEvent(event);
}

MenubarMenuRenderer::MenubarMenuRenderer(StatusItem& statusItem) : m_statusItem(statusItem) {
    connect(&m_statusItem, &StatusItem::activated, this, &MenubarMenuRenderer::openMenu);
}

MenubarMenuRenderer::~MenubarMenuRenderer() {
    if (m_customWindow) {
        m_customWindow->disconnect(this);
        delete m_customWindow.data();
    }
}

void MenubarMenuRenderer::openMenu() {
    if (m_customWindow) {
        m_customWindow->close();
        return;
    }
    m_eventFrame = m_statusItem.geometry();
    m_pointer = QCursor::pos();
    if (requestMenuEntries)
        requestMenuEntries(QString());
}

void MenubarMenuRenderer::showMenu(const QList<MenuEntry>& entries) {
    if (m_customWindow) {
        m_customWindow->customMenu()->dataList = entries;
        m_customWindow->customMenu()->reloadData();
        positionWindow();
        return;
    }
    createWindow(entries);
}

void MenubarMenuRenderer::createWindow(const QList<MenuEntry>& entries) {
    auto* window = new MenuBarMenuContentView;
    m_customWindow = window;
    connect(window, &MenuBarMenuContentView::willClose, this, &MenubarMenuRenderer::windowWillClose);
    window->customMenu()->dataList = entries;
    window->customMenu()->reloadData();
    positionWindow();
    installMenuHandlers();
    window->show();
    window->raise();
    window->activateWindow();
}

QPoint MenubarMenuRenderer::windowPosition(const QRect& itemFrame, const QPoint& pointer, bool wayland,
                                           const QRect& available, const QSize& size) {
    QPoint position;
    if (!itemFrame.isEmpty()) {
        position = {itemFrame.left(), itemFrame.bottom() + 1};
        if (position.y() + size.height() > available.bottom() + 1)
            position.setY(itemFrame.top() - size.height());
        if (available.right() + 1 < position.x() + size.width())
            position.setX(itemFrame.right() + 1 - size.width());
    } else if (wayland && available.contains(pointer)) {
        position = pointer;
        if (available.right() + 1 < position.x() + size.width())
            position.setX(pointer.x() - size.width());
        if (available.bottom() + 1 < position.y() + size.height())
            position.setY(pointer.y() - size.height());
    } else {
        position = {available.right() + 1 - size.width(), available.top()};
    }
    return position;
}

void MenubarMenuRenderer::positionWindow() {
    if (!m_customWindow)
        return;
    const QScreen* screen =
        QGuiApplication::screenAt(m_eventFrame.isEmpty() ? m_pointer : m_eventFrame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    m_customWindow->move(
        windowPosition(m_eventFrame, m_pointer, isWayland(), available, m_customWindow->size()));
}

void MenubarMenuRenderer::installMenuHandlers() {
    MenuBarCustomMenu* menu = m_customWindow->customMenu();
    const QPointer<MenubarMenuRenderer> renderer(this);
    menu->searchTermChangedHandler = [renderer](const QString& text) {
        if (renderer && renderer->requestMenuEntries)
            renderer->requestMenuEntries(text);
    };
    menu->entryClicked = [renderer](const MenuEntry& entry) {
        if (renderer)
            renderer->entryClicked(entry);
    };
    menu->adjustedStopHandler = [renderer](const QString& taskID, int minutes) {
        if (!renderer)
            return;
        if (renderer->stopTimer)
            renderer->stopTimer(taskID, minutes * kSecondsPerMinute);
        renderer->closeMenu();
    };
    menu->adjustStartHandler = [renderer](const QString& taskID, int minutes) {
        if (renderer && renderer->adjustTimer)
            renderer->adjustTimer(taskID, minutes * kSecondsPerMinute);
    };
}

void MenubarMenuRenderer::entryClicked(const MenuEntry& entry) {
    if (entry.kind != MenuEntry::Kind::entry)
        return;
    const MenuEntry::Entry::Action& action = entry.row.action;
    switch (action.kind) {
    case ActionKind::stop:
        if (stopTimer)
            stopTimer(action.taskID, 0);
        closeMenu();
        break;
    case ActionKind::start:
        if (startTimer)
            startTimer(action.taskID);
        closeMenu();
        break;
    case ActionKind::show:
        if (openVeltHandler)
            openVeltHandler();
        break;
    case ActionKind::quit:
        if (quitVeltHandler)
            quitVeltHandler();
        closeMenu();
        break;
    case ActionKind::addWidget:
        closeMenu();
        if (addWidgetHandler)
            addWidgetHandler();
        break;
    case ActionKind::none:
        break;
    }
}

void MenubarMenuRenderer::closeMenu() {
    if (m_customWindow)
        m_customWindow->close();
}

void MenubarMenuRenderer::windowWillClose() {
    m_customWindow.clear();
}
