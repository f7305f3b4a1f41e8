#include "app/Classes/dashboards/DashboardFormatter.h"

#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/WorldFormatter.h"

DashboardFormatter::DashboardFormatter(const WorldFormatter* shared) {
    if (!shared) {
        m_date = std::make_shared<DateFormatter>();
        m_date->setDateStyle(DateFormatter::Style::shortStyle);
        return;
    }
    if (shared->internalCurrencyFormatter && !shared->internalCurrencyFormatter->currencyCode().isEmpty())
        m_currency = *shared->internalCurrencyFormatter;
    if (shared->number)
        m_number = *shared->number;
    if (shared->duration)
        m_duration = *shared->duration;
    m_date = shared->date;
}

QString DashboardFormatter::value(double value, bool showRevenue) const {
    return showRevenue ? money(value) : m_duration.stringFrom(value, true);
}

QString DashboardFormatter::money(double amount) const {
    const DecimalFormatter& formatter = m_currency ? *m_currency : m_number;
    return formatter.string(amount).value_or(QString());
}

QString DashboardFormatter::date(const QDateTime& date) const {
    return m_date ? m_date->string(date) : QString();
}
