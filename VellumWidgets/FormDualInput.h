#pragma once

#include "Vellum/FormDualInputCore.h"
#include "VellumWidgets/FormElementViews.h"

// Two elements' views side by side, 8 apart, each as wide as it asks in proportion.
class FormDualInput : public FormWidgetElement<FormDualInputCore> {
public:
    using FormWidgetElement<FormDualInputCore>::FormWidgetElement;

    void setupViews() override;
    QWidget* view() const override { return m_container; }
    QList<QWidget*> responderViews() const override;
    QList<QWidget*> keyViews() const override;

private:
    QWidget* m_container = nullptr;
};
