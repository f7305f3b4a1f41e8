#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <memory>
#include <optional>

// Dates as text and back, with the pattern letters of Unicode date formats ("yyyy-MM-dd",
// "EEEE"). A pattern, a template or a pair of styles decides the form. Left unset, the
// locale and the time zone are the current ones at every call. Safe to share between threads.
class DateFormatter {
public:
    enum class Style { none, shortStyle, mediumStyle, longStyle, fullStyle };

    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    void setDateFormat(const QString& pattern);
    // The locale's own pattern for the fields a template names ("EEEEdMMMM"), found anew
    // for the locale current at each call.
    void setLocalizedDateFormatFromTemplate(const QString& dateTemplate);
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    void setLocale(const std::optional<QLocale>& locale);
    void setTimeZone(const std::optional<QTimeZone>& zone);

    QString string(const QDateTime& date) const;
    // The date a text spells in exactly this form; none for any other text.
    std::optional<QDateTime> date(const QString& text) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
