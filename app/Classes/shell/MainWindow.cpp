#include "app/Classes/shell/MainWindow.h"

#include "app/Classes/controls/ScreenView.h"
#include "app/Classes/shell/OptionsBar.h"

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// The controls in `view` that Tab stops at, `view` first, then its own in the order made.
QList<QWidget*> tabStops(QWidget* view) {
    QList<QWidget*> stops;
    for (QWidget* widget : QList<QWidget*>{view} + view->findChildren<QWidget*>())
        if (!widget->isWindow() && (widget->focusPolicy() & Qt::TabFocus))
            stops.append(widget);
    return stops;
}

} // namespace

MainWindow::MainWindow()
    : m_toolbar(new QToolBar(this)), m_optionsBar(new OptionsBar), m_content(new QStackedWidget) {
    setObjectName(QStringLiteral("MainWindow"));
    m_toolbar->setObjectName(QStringLiteral("Velt3PreferencesToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_optionsBar);
    layout->addWidget(m_content, 1);
    setCentralWidget(central);
    resize(1100, 720);
    setMinimumSize(640, 420);
}

// The window deletes the views it shows; their controllers then forget them.
MainWindow::~MainWindow() = default;

void MainWindow::setContentViewController(std::shared_ptr<ViewController> controller) {
    QWidget* view = controller ? ScreenView::widget(*controller) : nullptr;
    if (view && m_content->indexOf(view) < 0)
        m_content->addWidget(view);
    if (view)
        m_content->setCurrentWidget(view);
    // The last controller may go now, and its view with it when nobody else holds it.
    m_contentViewController = std::move(controller);
}

QWidget* MainWindow::contentView() const {
    return m_contentViewController ? ScreenView::widget(*m_contentViewController) : nullptr;
}

void MainWindow::setTitle(const QString& title) {
    m_title = title;
    updateWindowTitle();
}

void MainWindow::setSubtitle(const QString& subtitle) {
    m_subtitle = subtitle;
    updateWindowTitle();
}

void MainWindow::updateWindowTitle() {
    setWindowTitle(m_subtitle.isEmpty() ? m_title : m_title + QStringLiteral(" – ") + m_subtitle);
}

void MainWindow::orderFocusChain() {
    QList<QWidget*> stops;
    for (QAction* action : m_toolbar->actions())
        if (QWidget* view = m_toolbar->widgetForAction(action))
            stops += tabStops(view);
    for (QWidget* control : m_optionsBar->controls())
        stops += tabStops(control);
    for (qsizetype i = 1; i < stops.size(); ++i)
        setTabOrder(stops[i - 1], stops[i]);
}

void MainWindow::makeKeyAndOrderFront() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void MainWindow::closeForGood() {
    m_closingForGood = true;
    close();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_delegate)
        return;
    if (isActiveWindow())
        m_delegate->windowDidBecomeMain();
    else
        m_delegate->windowDidResignMain();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closingForGood || !m_delegate) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    m_delegate->windowShouldClose();
}
