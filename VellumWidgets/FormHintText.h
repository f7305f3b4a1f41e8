#pragma once

#include "Vellum/FormHintTextCore.h"
#include "VellumWidgets/FormElementViews.h"

class QLabel;

// A wrapping text, Markdown with clickable links when asked; notices are made of it.
class FormHintText : public FormWidgetElement<FormHintTextCore> {
public:
    void setupViews() override;
    QWidget* view() const override;
    double firstBaseline() const override;
    void setEnabled(bool enabled) override;
    void setBig(bool big) override;
    void setAlignment(Qt::Alignment alignment) override;
    void setParseMarkdown(bool parseMarkdown) override;
    void setTextColor(const RGBColor& color) override;
    void setValue(const QString& value) override;

    QLabel* textInput() const { return m_textInput; }

private:
    void showText();

    QLabel* m_textInput = nullptr;
};
