#include "VellumWidgets/FormRadioButton.h"

#include <QtWidgets/QRadioButton>

void FormRadioButton::setupViews() {
    m_button = new QRadioButton;
    own(m_button);
    // All elements of a form share one parent: Qt's own grouping would join every radio button.
    m_button->setAutoExclusive(false);
    QObject::connect(m_button, &QRadioButton::clicked, m_button, [this] { click(); });
}

QWidget* FormRadioButton::view() const {
    return m_button;
}

QList<QWidget*> FormRadioButton::keyViews() const {
    return {m_button};
}

void FormRadioButton::setValue(bool checked) {
    FormRadioButtonCore::setValue(checked);
    m_button->setChecked(checked);
}

void FormRadioButton::setTitle(const QString& title) {
    FormRadioButtonCore::setTitle(title);
    m_button->setText(title);
}
