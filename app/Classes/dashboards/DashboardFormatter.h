#pragma once

#include "Plinth/DecimalFormatter.h"
#include "Plinth/DurationFormatter.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <memory>
#include <optional>

class DateFormatter;
struct WorldFormatter;

// The texts of one dashboard computation: its own copies of the shared number and duration
// formatters (which are used from one thread at a time) and the shared date formatter
// (which any thread may use). Made on the main thread, then used by one computation alone.
class DashboardFormatter {
public:
    // From the shared formatters; plain ones when there are none yet.
    explicit DashboardFormatter(const WorldFormatter* shared);

    // A duration in seconds with minutes, or money in the user's currency (the plain number
    // when no currency is set); the empty text when the formatter gives none.
    QString value(double value, bool showRevenue) const;
    // Money as `value` writes it.
    QString money(double amount) const;
    // The short date of the shared date formatter.
    QString date(const QDateTime& date) const;

private:
    std::optional<DecimalFormatter> m_currency;
    DecimalFormatter m_number;
    DurationFormatter m_duration;
    std::shared_ptr<DateFormatter> m_date;
};
