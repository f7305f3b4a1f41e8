#include "Plinth/DecimalFormatter.h"

#include "Plinth/LocaleHelpers.h"

#include "platform/numbers/Numbers.h"

#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>

struct DecimalFormatter::Private {
    Style style = Style::Decimal;
    QLocale locale;
    QString currencyCode;
    std::optional<int> minimumFractionDigits;
    std::optional<int> maximumFractionDigits;
    std::optional<bool> usesGroupingSeparator;
    // Made from the settings on first use after a change.
    mutable std::unique_ptr<icu::NumberFormat> format;

    void invalidate() { format.reset(); }

    icu::NumberFormat* icuFormat() const {
        if (format)
            return format.get();
        const QByteArray localeName = LocaleHelpers::icuLocaleName(locale);
        const icu::Locale icuLocale(localeName.constData());
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> made(
            style == Style::Currency ? icu::NumberFormat::createCurrencyInstance(icuLocale, status)
                                     : icu::NumberFormat::createInstance(icuLocale, status));
        if (U_FAILURE(status) || !made)
            return nullptr;
        if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(made.get()))
            decimal->setRoundingMode(icu::DecimalFormat::kRoundHalfEven);
        if (style == Style::Currency && !currencyCode.isEmpty()) {
            UErrorCode currencyStatus = U_ZERO_ERROR;
            made->setCurrency(reinterpret_cast<const char16_t*>(currencyCode.toUpper().utf16()),
                              currencyStatus);
        }
        if (minimumFractionDigits)
            made->setMinimumFractionDigits(*minimumFractionDigits);
        if (maximumFractionDigits)
            made->setMaximumFractionDigits(*maximumFractionDigits);
        if (usesGroupingSeparator)
            made->setGroupingUsed(*usesGroupingSeparator);
        format = std::move(made);
        return format.get();
    }
};

DecimalFormatter::DecimalFormatter(Style style, const QLocale& locale) : d(std::make_unique<Private>()) {
    d->style = style;
    d->locale = locale;
}

DecimalFormatter::~DecimalFormatter() = default;

DecimalFormatter::DecimalFormatter(const DecimalFormatter& other) : d(std::make_unique<Private>()) {
    *this = other;
}

DecimalFormatter& DecimalFormatter::operator=(const DecimalFormatter& other) {
    if (this != &other) {
        d->style = other.d->style;
        d->locale = other.d->locale;
        d->currencyCode = other.d->currencyCode;
        d->minimumFractionDigits = other.d->minimumFractionDigits;
        d->maximumFractionDigits = other.d->maximumFractionDigits;
        d->usesGroupingSeparator = other.d->usesGroupingSeparator;
        d->invalidate();
    }
    return *this;
}

DecimalFormatter::Style DecimalFormatter::style() const {
    return d->style;
}

QLocale DecimalFormatter::locale() const {
    return d->locale;
}

void DecimalFormatter::setLocale(const QLocale& locale) {
    if (locale == d->locale)
        return;
    d->locale = locale;
    d->invalidate();
}

QString DecimalFormatter::currencyCode() const {
    return d->currencyCode;
}

void DecimalFormatter::setCurrencyCode(const QString& code) {
    d->currencyCode = code;
    d->invalidate();
}

int DecimalFormatter::minimumFractionDigits() const {
    const icu::NumberFormat* format = d->icuFormat();
    return format ? format->getMinimumFractionDigits() : d->minimumFractionDigits.value_or(0);
}

void DecimalFormatter::setMinimumFractionDigits(int digits) {
    d->minimumFractionDigits = digits;
    if (d->format)
        d->format->setMinimumFractionDigits(digits);
}

int DecimalFormatter::maximumFractionDigits() const {
    const icu::NumberFormat* format = d->icuFormat();
    return format ? format->getMaximumFractionDigits() : d->maximumFractionDigits.value_or(0);
}

void DecimalFormatter::setMaximumFractionDigits(int digits) {
    d->maximumFractionDigits = digits;
    if (d->format)
        d->format->setMaximumFractionDigits(digits);
}

bool DecimalFormatter::usesGroupingSeparator() const {
    const icu::NumberFormat* format = d->icuFormat();
    return format ? format->isGroupingUsed() : d->usesGroupingSeparator.value_or(true);
}

void DecimalFormatter::setUsesGroupingSeparator(bool uses) {
    d->usesGroupingSeparator = uses;
    if (d->format)
        d->format->setGroupingUsed(uses);
}

std::optional<QString> DecimalFormatter::string(double value) const {
    const icu::NumberFormat* format = d->icuFormat();
    if (!format)
        return std::nullopt;
    icu::UnicodeString text;
    format->format(value, text);
    if (text.isBogus())
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

std::optional<double> DecimalFormatter::number(const QString& text) const {
    const icu::NumberFormat* format = d->icuFormat();
    if (!format || text.isEmpty())
        return std::nullopt;
    const icu::UnicodeString input(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(input, result, position);
    if (position.getIndex() != input.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const double value = result.getDouble(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return value;
}

bool DecimalFormatter::isNumber(const QVariant& value) {
    return value.typeId() == QMetaType::Bool || Numbers::isNumber(value);
}
