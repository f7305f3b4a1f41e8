#include "VellumWidgets/FormFromToDatePicker.h"

#include "VellumWidgets/FormDatePicker.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

std::shared_ptr<FormDatePickerCore> FormFromToDatePicker::makePicker() const {
    return FormBase::make<FormDatePicker>();
}

void FormFromToDatePicker::setupViews() {
    FormFromToDatePickerCore::setupViews();
    m_container = new QWidget;
    own(m_container);
    auto* layout = new QHBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_toTextField = new QLabel(toText());
    for (QWidget* picker :
         {static_cast<FormDatePicker&>(fromPicker()).view(), static_cast<QWidget*>(m_toTextField),
          static_cast<FormDatePicker&>(toPicker()).view()}) {
        // The three keep together at the row's leading edge.
        picker->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        layout->addWidget(picker);
    }
    layout->addStretch();
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QList<QWidget*> FormFromToDatePicker::responderViews() const {
    return static_cast<FormDatePicker&>(fromPicker()).responderViews() +
           static_cast<FormDatePicker&>(toPicker()).responderViews();
}

void FormFromToDatePicker::setToText(const QString& text) {
    FormFromToDatePickerCore::setToText(text);
    m_toTextField->setText(text);
}
