#pragma once

#include "Vellum/FormBase.h"
#include "Vellum/FormElementSeparator.h"

class FormSeparatorCore : public FormBase, public FormElementSeparator {
public:
    bool isTransparent() const override { return m_isTransparent; }
    void setTransparent(bool transparent) override { m_isTransparent = transparent; }
    FormLayoutKind layoutKind() const override { return FormLayoutKind::separator; }

private:
    bool m_isTransparent = false;
};
