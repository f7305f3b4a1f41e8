#pragma once

#include "Vellum/FormElementNumberInput.h"
#include "Vellum/FormNumericTextCore.h"

// A number in the form's own format; the field starts empty.
class FormNumberInputCore : public FormNumericTextCore, public FormElementNumberInput {
public:
    double value() const override { return numericValue(); }
    void setValue(double value) override { showValue(value); }
    std::optional<DecimalFormatter> formatter() const override { return m_formatter; }
    void setFormatter(const std::optional<DecimalFormatter>& formatter) override { m_formatter = formatter; }

protected:
    std::optional<double> read(const QString& text) const override;
    QString write(double value) const override;
    // The form's formatter alone decides what the field shows.
    bool rewritesWhenEditingEnds() const override { return false; }

private:
    std::optional<DecimalFormatter> m_formatter;
};
