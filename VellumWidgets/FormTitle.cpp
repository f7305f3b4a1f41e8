#include "VellumWidgets/FormTitle.h"

#include "VellumWidgets/ElidedLabel.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

void FormTitle::setupViews() {
    m_container = new QWidget;
    own(m_container);
    auto* layout = new QHBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    if (showBackButton()) {
        m_backButton = new QToolButton;
        m_backButton->setIcon(QIcon::fromTheme(QStringLiteral("go-previous"),
                                               QApplication::style()->standardIcon(QStyle::SP_ArrowBack)));
        // A border only while the mouse is over it.
        m_backButton->setAutoRaise(true);
        QObject::connect(m_backButton, &QToolButton::clicked, m_container, [this] { backButtonClicked(); });
        layout->addWidget(m_backButton);
    }
    m_textField = new ElidedLabel;
    QFont font = m_textField->font();
    const bool isTitle = type() == TitleType::title;
    font.setBold(isTitle);
    font.setPointSizeF(font.pointSizeF() * (isTitle ? 1.2 : 0.9));
    m_textField->setFont(font);
    // The layout may compress the text down to nothing; it then ends in an ellipsis.
    layout->addWidget(m_textField, 1);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double FormTitle::firstBaseline() const {
    return centredBaseline(m_textField, m_container->sizeHint().height());
}

QList<QWidget*> FormTitle::keyViews() const {
    if (m_backButton)
        return {m_backButton};
    return {};
}

void FormTitle::setText(const QString& text) {
    FormTitleCore::setText(text);
    m_textField->setText(text);
}
