#pragma once

#include "Vellum/FormButtonCore.h"
#include "VellumWidgets/FormElementViews.h"

class QPushButton;

// A push button element. The sticky header of a form takes the inner button out of its
// container to show it beside the title.
class FormButton : public FormWidgetElement<FormButtonCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_container; }
    void setEnabled(bool enabled) override;
    void setTitle(const QString& title) override;

    QPushButton* button() const { return m_button; }
    QWidget* container() const { return m_container; }
    // Puts the inner button back into its container after the header had it.
    void restoreButton();

private:
    QWidget* m_container = nullptr;
    QPushButton* m_button = nullptr;
};
