#pragma once

#include "Vellum/FormSeparatorCore.h"
#include "VellumWidgets/FormElementViews.h"

class QFrame;

// A horizontal line in a container 15 high; a transparent one is an empty gap 5 high.
class FormSeparator : public FormWidgetElement<FormSeparatorCore> {
public:
    void setupViews() override;
    QWidget* view() const override { return m_container; }
    void setTransparent(bool transparent) override;

    QWidget* container() const { return m_container; }
    QFrame* separator() const { return m_separator; }

private:
    QWidget* m_container = nullptr;
    QFrame* m_separator = nullptr;
};
