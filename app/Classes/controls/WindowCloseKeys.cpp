#include "app/Classes/controls/WindowCloseKeys.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QWidget>

void WindowCloseKeys::install(QWidget& window) {
    auto* shortcut = new QShortcut(QKeySequence::Close, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, &QWidget::close);
}
