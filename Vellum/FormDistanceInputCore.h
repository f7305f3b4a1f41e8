#pragma once

#include "Plinth/DistanceFormatter.h"
#include "Vellum/FormElementDistanceInput.h"
#include "Vellum/FormNumericTextCore.h"

// A distance: a bare number counts in the locale's unit; a text that is no distance (the
// formatter's negative answer) is refused.
class FormDistanceInputCore : public FormNumericTextCore, public FormElementDistanceInput {
public:
    double value() const override { return numericValue(); }
    void setValue(double metres) override { showValue(metres); }
    void setupViews() override;

protected:
    std::optional<double> read(const QString& text) const override;
    QString write(double metres) const override { return m_formatter.stringFromDistance(metres); }

private:
    DistanceFormatter m_formatter;
};
