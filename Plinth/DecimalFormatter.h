#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <optional>

// Locale-aware text of numbers and money, and reading such text back. Rounds half to
// even. Reading takes the whole text or nothing: "12 apples" is no number. An instance is
// used from one thread at a time; copies are independent.
class DecimalFormatter {
public:
    enum class Style { Decimal, Currency };

    explicit DecimalFormatter(Style style = Style::Decimal, const QLocale& locale = QLocale());
    ~DecimalFormatter();
    DecimalFormatter(const DecimalFormatter& other);
    DecimalFormatter& operator=(const DecimalFormatter& other);

    Style style() const;
    QLocale locale() const;
    void setLocale(const QLocale& locale);
    // ISO 4217 code of the currency style; empty means the locale's own currency.
    QString currencyCode() const;
    void setCurrencyCode(const QString& code);
    int minimumFractionDigits() const;
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const;
    void setMaximumFractionDigits(int digits);
    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool uses);

    // Whether a variant holds a number (Booleans count, as they do for the platform's numbers).
    static bool isNumber(const QVariant& value);

    std::optional<QString> string(double value) const;
    std::optional<double> number(const QString& text) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
