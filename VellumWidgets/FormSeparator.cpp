#include "VellumWidgets/FormSeparator.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

void FormSeparator::setupViews() {
    m_container = new QWidget;
    own(m_container);
    auto* layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    m_separator = new QFrame;
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_separator, 0, Qt::AlignVCenter);
    m_container->setFixedHeight(15);
}

void FormSeparator::setTransparent(bool transparent) {
    FormSeparatorCore::setTransparent(transparent);
    m_separator->setVisible(!transparent);
    m_container->setFixedHeight(transparent ? 5 : 15);
}
