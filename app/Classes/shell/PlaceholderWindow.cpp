#include "app/Classes/shell/PlaceholderWindow.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

PlaceholderWindow::PlaceholderWindow(const QString& title)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    auto* label = new QLabel(title, this);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    setFixedSize(520, 360);
}

void PlaceholderWindow::makeKeyAndOrderFront() {
    show();
    raise();
    activateWindow();
}

void PlaceholderWindow::closeEvent(QCloseEvent* event) {
    if (willClose)
        willClose();
    QWidget::closeEvent(event);
}
