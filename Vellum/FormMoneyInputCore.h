#pragma once

#include "Plinth/DecimalFormatter.h"
#include "Vellum/FormElementMoneyInput.h"
#include "Vellum/FormNumericTextCore.h"

// An amount of money, read as forgivingly as the foundation's money reading allows, but
// never from text with letters in it other than the currency's code.
class FormMoneyInputCore : public FormNumericTextCore, public FormElementMoneyInput {
public:
    QString currencyCode() const override { return m_currencyCode; }
    // Later amounts show in the new currency; the text on screen stays until then.
    void setCurrencyCode(const QString& code) override;
    double value() const override { return numericValue(); }
    void setValue(double value) override { showValue(value); }
    void setupViews() override;

    const DecimalFormatter& moneyFormatter() const { return m_moneyFormatter; }

protected:
    std::optional<double> read(const QString& text) const override;
    QString write(double value) const override;

private:
    DecimalFormatter m_moneyFormatter{DecimalFormatter::Style::Currency};
    QString m_currencyCode = QStringLiteral("EUR");
};
