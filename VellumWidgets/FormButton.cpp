#include "VellumWidgets/FormButton.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

void FormButton::setupViews() {
    m_container = new QWidget;
    own(m_container);
    auto* layout = new QHBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QPushButton;
    // Return presses a form's default button through the form's view, not through Qt's dialogs.
    m_button->setAutoDefault(false);
    own(m_button);
    layout->addWidget(m_button);
    layout->addStretch();
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QObject::connect(m_button, &QPushButton::clicked, m_container, [this] { click(); });
}

void FormButton::setEnabled(bool enabled) {
    FormButtonCore::setEnabled(enabled);
    m_button->setEnabled(enabled);
}

void FormButton::setTitle(const QString& title) {
    FormButtonCore::setTitle(title);
    m_button->setText(title);
}

void FormButton::restoreButton() {
    if (m_button->parentWidget() != m_container)
        static_cast<QHBoxLayout*>(m_container->layout())->insertWidget(0, m_button);
}
