#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

// Reads dates in a list of forms, trying each in order until one reads the whole text
// strictly; the first wins. Forms are made for the current time zone when the reader is
// made. Each text is read once: a file repeats its days and times on many rows.
class CSVDateReader {
public:
    // The forms of dates and moments an import file may use: the locale's short date, the
    // team server's form, then five forms in each locale, then the same five as written.
    static CSVDateReader dates(const QStringList& locales);
    // The locale's short time, then hours, minutes and seconds, and hours and minutes, in
    // each locale.
    static CSVDateReader times(const QStringList& locales);

    CSVDateReader(CSVDateReader&&) noexcept;
    CSVDateReader& operator=(CSVDateReader&&) noexcept;
    ~CSVDateReader();

    std::optional<QDateTime> read(const QString& text);
    // The pattern of each form, in list order.
    QStringList patterns() const;

private:
    CSVDateReader();
    void addStyle(const QString& locale, bool date);
    void addPattern(const QString& pattern, const QString& locale, bool utc = false);
    void addLocalizedPattern(const QString& dateTemplate, const QString& locale);

    std::vector<std::unique_ptr<icu::DateFormat>> m_formats;
    QHash<QString, std::optional<QDateTime>> m_read;
};
