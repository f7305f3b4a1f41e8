#pragma once

#include "Vellum/FormStateViewCore.h"
#include "VellumWidgets/FormElementViews.h"

class QLabel;
class QPushButton;

// A message in place of a form's content: a title, a text and one button.
class FormStateView : public FormWidgetElement<FormStateViewCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_container; }
    QList<QWidget*> keyViews() const override;
    void setTitle(const QString& title) override;
    void setMessage(const QString& message) override;
    void setButtonTitle(const QString& title) override;

    QPushButton* button() const { return m_button; }

private:
    QWidget* m_container = nullptr;
    QLabel* m_titleField = nullptr;
    QLabel* m_messageField = nullptr;
    QPushButton* m_button = nullptr;
};
