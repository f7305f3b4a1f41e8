#include "app/Classes/import/CSVDateReader.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace {

const QStringList kDateTemplates{QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZZZ"),
                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yy-MM-dd HH:mm"),
                                 QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")};
const QStringList kTimeTemplates{QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")};

icu::UnicodeString icuString(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString qString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::TimeZone* systemZone() {
    return icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(QTimeZone::systemTimeZoneId().constData()));
}

} // namespace

CSVDateReader::CSVDateReader() = default;
CSVDateReader::CSVDateReader(CSVDateReader&&) noexcept = default;
CSVDateReader& CSVDateReader::operator=(CSVDateReader&&) noexcept = default;
CSVDateReader::~CSVDateReader() = default;

CSVDateReader CSVDateReader::dates(const QStringList& locales) {
    CSVDateReader reader;
    const QString current = locales.value(0);
    reader.addStyle(current, true);
    reader.addPattern(QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("en_US_POSIX"), true);
    for (const QString& locale : locales)
        for (const QString& dateTemplate : kDateTemplates)
            reader.addLocalizedPattern(dateTemplate, locale);
    for (const QString& dateTemplate : kDateTemplates)
        reader.addPattern(dateTemplate, current);
    return reader;
}

CSVDateReader CSVDateReader::times(const QStringList& locales) {
    CSVDateReader reader;
    reader.addStyle(locales.value(0), false);
    for (const QString& locale : locales)
        for (const QString& timeTemplate : kTimeTemplates)
            reader.addLocalizedPattern(timeTemplate, locale);
    return reader;
}

void CSVDateReader::addStyle(const QString& locale, bool date) {
    const icu::Locale icuLocale(locale.toLatin1().constData());
    std::unique_ptr<icu::DateFormat> format(
        date ? icu::DateFormat::createDateInstance(icu::DateFormat::kShort, icuLocale)
             : icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale));
    if (!format)
        return;
    format->adoptTimeZone(systemZone());
    format->setLenient(false);
    m_formats.push_back(std::move(format));
}

void CSVDateReader::addPattern(const QString& pattern, const QString& locale, bool utc) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icuString(pattern),
                                                          icu::Locale(locale.toLatin1().constData()), status);
    if (U_FAILURE(status))
        return;
    format->adoptTimeZone(utc ? icu::TimeZone::getGMT()->clone() : systemZone());
    format->setLenient(false);
    m_formats.push_back(std::move(format));
}

void CSVDateReader::addLocalizedPattern(const QString& dateTemplate, const QString& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.toLatin1().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status))
        return;
    const icu::UnicodeString pattern = generator->getBestPattern(icuString(dateTemplate), status);
    if (U_SUCCESS(status))
        addPattern(qString(pattern), locale);
}

std::optional<QDateTime> CSVDateReader::read(const QString& text) {
    const auto known = m_read.constFind(text);
    if (known != m_read.constEnd())
        return *known;
    std::optional<QDateTime> result;
    const icu::UnicodeString input = icuString(text);
    for (const std::unique_ptr<icu::DateFormat>& format : m_formats) {
        icu::ParsePosition position(0);
        const UDate parsed = format->parse(input, position);
        if (position.getErrorIndex() < 0 && position.getIndex() == input.length() && !input.isEmpty()) {
            result = QDateTime::fromMSecsSinceEpoch(qint64(parsed), Qt::UTC);
            break;
        }
    }
    m_read.insert(text, result);
    return result;
}

QStringList CSVDateReader::patterns() const {
    QStringList result;
    for (const std::unique_ptr<icu::DateFormat>& format : m_formats) {
        icu::UnicodeString pattern;
        if (const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format.get()))
            result.append(qString(simple->toPattern(pattern)));
    }
    return result;
}
