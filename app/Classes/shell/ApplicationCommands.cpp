#include "app/Classes/shell/ApplicationCommands.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtWidgets/QWidget>

ApplicationCommands::ApplicationCommands(QWidget* mainWindow) : m_mainWindow(mainWindow) {
    QCoreApplication::instance()->installEventFilter(this);
}

void ApplicationCommands::add(QAction* command) {
    m_commands.append(command);
}

bool ApplicationCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType type = window->windowType();
    if (window->isWindow() && window != m_mainWindow && (type == Qt::Window || type == Qt::Dialog) &&
        !window->isModal())
        window->addActions(m_commands);
    return false;
}
