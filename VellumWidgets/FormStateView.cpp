#include "VellumWidgets/FormStateView.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

void FormStateView::setupViews() {
    m_container = new QWidget;
    own(m_container);
    auto* layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    m_titleField = new QLabel;
    QFont bold = m_titleField->font();
    bold.setBold(true);
    m_titleField->setFont(bold);
    m_titleField->setAlignment(Qt::AlignHCenter);
    m_messageField = new QLabel;
    m_messageField->setWordWrap(true);
    m_messageField->setAlignment(Qt::AlignHCenter);
    m_button = new QPushButton;
    m_button->setAutoDefault(false);
    layout->addWidget(m_titleField);
    layout->addWidget(m_messageField);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_container->setSizePolicy(policy);
    QObject::connect(m_button, &QPushButton::clicked, m_container, [this] { clickButton(); });
}

QList<QWidget*> FormStateView::keyViews() const {
    return {m_button};
}

void FormStateView::setTitle(const QString& title) {
    FormStateViewCore::setTitle(title);
    m_titleField->setText(title);
}

void FormStateView::setMessage(const QString& message) {
    FormStateViewCore::setMessage(message);
    m_messageField->setText(message);
}

void FormStateView::setButtonTitle(const QString& title) {
    FormStateViewCore::setButtonTitle(title);
    m_button->setText(title);
}
