#pragma once

#include "Vellum/FormTitleCore.h"
#include "VellumWidgets/FormElementViews.h"

class ElidedLabel;
class QToolButton;

// The title line (bold, larger) or the subtitle line (smaller) of a rendered form; a title
// of a pushed form starts with a back button.
class FormTitle : public FormWidgetElement<FormTitleCore> {
public:
    using FormWidgetElement::FormWidgetElement;

    void setupViews() override;
    QWidget* view() const override { return m_container; }
    double firstBaseline() const override;
    QList<QWidget*> keyViews() const override;
    void setText(const QString& text) override;

    QWidget* container() const { return m_container; }
    ElidedLabel* textField() const { return m_textField; }
    QToolButton* backButton() const { return m_backButton; }

private:
    QWidget* m_container = nullptr;
    ElidedLabel* m_textField = nullptr;
    QToolButton* m_backButton = nullptr;
};
