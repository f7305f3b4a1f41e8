#include "app/Classes/shell/PlaceholderWindow.h"

#include "Plinth/Localization.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

PlaceholderWindow::PlaceholderWindow(const QString& title, const QString& caption)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    auto* label = new QLabel(caption, this);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    auto* note = new QLabel(localized(QStringLiteral("FeatureComesLater")), this);
    note->setAlignment(Qt::AlignCenter);
    note->setEnabled(false);
    auto* close = new QPushButton(localized(QStringLiteral("closeButtonTitle")), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(label);
    layout->addWidget(note);
    layout->addStretch(1);
    layout->addWidget(close, 0, Qt::AlignRight);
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
