#include "Vellum/FormMoneyInputCore.h"

#include "Plinth/MoneyText.h"

#include <QtCore/QRegularExpression>

void FormMoneyInputCore::setupViews() {
    FormNumericTextCore::setupViews();
    showValue(0);
}

void FormMoneyInputCore::setCurrencyCode(const QString& code) {
    m_currencyCode = code;
    m_moneyFormatter = DecimalFormatter(code.isEmpty() ? DecimalFormatter::Style::Decimal
                                                       : DecimalFormatter::Style::Currency,
                                        m_moneyFormatter.locale());
    m_moneyFormatter.setCurrencyCode(code);
}

std::optional<double> FormMoneyInputCore::read(const QString& text) const {
    // The formatter's own text may hold letters (a symbol such as "zł"); past that, the money
    // reading keeps only digits and separators, so "12abc34" would read as 1234: text with
    // other letters than the currency's code is no amount.
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    if (m_moneyFormatter.number(text) || m_moneyFormatter.number(compact))
        return MoneyText::readCurrencyString(m_moneyFormatter, text);
    QString rest = text;
    rest.remove(m_currencyCode, Qt::CaseInsensitive);
    for (const QChar c : std::as_const(rest)) {
        if (c.isLetter())
            return std::nullopt;
    }
    return MoneyText::readCurrencyString(m_moneyFormatter, text);
}

QString FormMoneyInputCore::write(double value) const {
    return MoneyText::currencyValueToString(m_moneyFormatter, value);
}
