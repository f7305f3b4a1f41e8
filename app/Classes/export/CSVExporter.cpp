#include "app/Classes/export/CSVExporter.h"

#include "app/Classes/export/LargeText.h"
#include "app/Classes/settings/DateFormatter.h"
#include "Plinth/DistanceFormatter.h"

#include <QtCore/QHash>

#include <unicode/ucnv.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace {

constexpr double kilometresPerMile = 1.6093440006146922;
constexpr int noteColumn = 20;
constexpr int columnCount = 22;

// Writes the field at `out`, which has room for twice its length and 2 more: in quotes with
// its quotes doubled where it holds a quote, the separator or a line break, or `always`.
char16_t* writeField(char16_t* out, QStringView field, char16_t separator, bool always) {
    const auto special = [separator](QChar c) {
        return c == u'"' || c == separator || c == u'\r' || c == u'\n';
    };
    if (!always && std::none_of(field.begin(), field.end(), special)) {
        return std::copy(field.utf16(), field.utf16() + field.size(), out);
    }
    *out++ = u'"';
    for (const QChar c : field) {
        if (c == u'"')
            *out++ = u'"';
        *out++ = c.unicode();
    }
    *out++ = u'"';
    return out;
}

qsizetype fieldRoom(QStringView field) {
    return 2 * field.size() + 2;
}

// The field as a line holds it.
QString quotedField(QStringView field, char16_t separator, bool always) {
    QString text(fieldRoom(field), Qt::Uninitialized);
    auto* begin = reinterpret_cast<char16_t*>(text.data());
    text.truncate(writeField(begin, field, separator, always) - begin);
    return text;
}

QString roundingMethodName(qint64 method) {
    switch (method) {
    case 0:
        return QStringLiteral("DOWN");
    case 1:
        return QStringLiteral("NEAREST");
    case 2:
        return QStringLiteral("UP");
    default:
        return {};
    }
}

QString billingName(TaskRecordBillingState state) {
    switch (state) {
    case TaskRecordBillingState::billed:
        return QStringLiteral("BILLED");
    case TaskRecordBillingState::paid:
        return QStringLiteral("PAID");
    case TaskRecordBillingState::unbilled:
        break;
    }
    return QStringLiteral("UNBILLED");
}

// The texts joined by ", "; one text, the usual case, without joining them.
QString joined(const QStringList& texts) {
    return texts.size() == 1 ? texts.first() : texts.join(QStringLiteral(", "));
}

// Holds the text of a number or a date written in ASCII, as the code units of a line.
class ShortText {
public:
    void setNumber(qint64 value) { setASCII(m_ascii, std::to_chars(m_ascii, m_ascii + kRoom, value).ptr); }
    // The ISO 8601 text of the instant whose local time is `local`.
    void setIso8601(const QDateTime& local, qint64 msecsSinceEpoch) {
        if (const char* end = ExportEnvironment::writeIso8601(m_ascii, local, msecsSinceEpoch)) {
            setASCII(m_ascii, end);
        } else {
            m_other = ExportEnvironment::iso8601Text(local);
            m_view = m_other;
        }
    }
    QStringView view() const { return m_view; }

private:
    static constexpr int kRoom = std::max(ExportEnvironment::kIso8601Room, 20);

    void setASCII(const char* begin, const char* end) {
        std::copy(begin, end, m_units);
        m_view = QStringView(m_units, end - begin);
    }

    char m_ascii[kRoom];
    char16_t m_units[kRoom];
    QString m_other;
    QStringView m_view;
};

// Writes the lines of one export. Numbers, dates and times repeat across rows: the locale's
// text of each, quoted as a line holds it, is made once. Each line is written through a
// pointer into room made once for it: a line has 22 fields, and appending each to the text
// on its own costs more than writing them.
class LineWriter {
public:
    explicit LineWriter(const ExportEnvironment& environment)
        : m_env(environment),
          m_separator(environment.number.locale().decimalPoint() == QLatin1String(",") ? u';' : u','),
          m_money(environment.number), m_hoursPerWorkingDay(environment.workingDayLengthSeconds / 3600.0),
          m_dash(QStringLiteral("-")) {
        // The sum keeps every digit of its currency, also where that has more than the plain
        // numbers' two.
        m_money.setMaximumFractionDigits(
            std::max(environment.number.maximumFractionDigits(), environment.moneyFractionDigits));
    }

    void writeHeader(QString& text) const {
        const QStringList names = CSVExporter::columnNames();
        for (qsizetype column = 0; column < names.size(); ++column) {
            if (column > 0)
                text += QChar(m_separator);
            text += quotedField(names[column], m_separator, column == noteColumn);
        }
    }

    void writeRow(QString& text, const BaseExporter::ExportRow& row) {
        using RowType = BaseExporter::RowType;
        const QDateTime localStart = row.timeStart.toLocalTime();
        const QDateTime start = row.clustered ? localStart.date().startOfDay() : row.timeStart;
        const QDateTime& localDay = row.clustered ? start : localStart;
        const qint64 startMSecs = start.toMSecsSinceEpoch();

        // A trip's distance in the unit the user measures in, kilometres or miles, as the
        // other exports and the program show it; its rate per that unit.
        double distance = row.distance;
        double rate = row.rate;
        if (row.type == RowType::mileage) {
            distance = DistanceFormatter::inShownUnit(row.distance, m_env.metricDistances);
            if (!m_env.metricDistances)
                rate *= kilometresPerMile;
        }
        if (m_env.showWorkingDays && row.type == RowType::timed)
            rate = row.rate * m_hoursPerWorkingDay;

        ShortText unixStart;
        ShortText unixEnd;
        ShortText isoStart;
        ShortText isoEnd;
        ShortText roundingMinutes;
        unixStart.setNumber(start.toSecsSinceEpoch());
        isoStart.setIso8601(localDay, startMSecs);
        roundingMinutes.setNumber(row.roundingMinutes);
        QStringView endSeconds = m_dash;
        QStringView endText = m_dash;
        QStringView startTime = m_dash;
        QStringView endTime = m_dash;
        if (!row.clustered) {
            const QDateTime localEnd = row.timeEnd.toLocalTime();
            unixEnd.setNumber(row.timeEnd.toSecsSinceEpoch());
            isoEnd.setIso8601(localEnd, row.timeEnd.toMSecsSinceEpoch());
            endSeconds = unixEnd.view();
            endText = isoEnd.view();
            startTime = timeText(localStart);
            endTime = timeText(localEnd);
        }
        const QString type = BaseExporter::rawValue(row.type);
        const QString method = roundingMethodName(row.roundingMethod);
        const QString billing = billingName(row.billingState);
        const QString notes = joined(row.notes);
        const QString usernames = joined(row.usernames);

        // The fields in their columns' order, but for the note and the user: those still to be
        // quoted, and those already quoted.
        const QStringView texts[] = {type,       row.category,    row.project,
                                     row.task,   row.subtask,     unixStart.view(),
                                     endSeconds, isoStart.view(), endText};
        const QStringView formatted[] = {dateText(localDay),
                                         startTime,
                                         endTime,
                                         numberText(row.duration / 60.0),
                                         readBackText(distance),
                                         readBackText(row.quantity),
                                         readBackText(rate),
                                         moneyText(row.sum)};
        const QStringView codes[] = {roundingMinutes.view(), method, billing};

        // The separators and the line feed, and every field at its longest.
        qsizetype room = columnCount + fieldRoom(notes) + fieldRoom(usernames);
        for (const QStringView field : texts)
            room += fieldRoom(field);
        for (const QStringView field : formatted)
            room += field.size();
        for (const QStringView field : codes)
            room += fieldRoom(field);
        const qsizetype begin = text.size();
        text.resize(begin + room);
        auto* out = reinterpret_cast<char16_t*>(text.data()) + begin;

        *out++ = u'\n';
        for (const QStringView field : texts) {
            out = writeField(out, field, m_separator, false);
            *out++ = m_separator;
        }
        for (const QStringView field : formatted) {
            out = std::copy(field.utf16(), field.utf16() + field.size(), out);
            *out++ = m_separator;
        }
        for (const QStringView field : codes) {
            out = writeField(out, field, m_separator, false);
            *out++ = m_separator;
        }
        // The note is always quoted.
        out = writeField(out, notes, m_separator, true);
        *out++ = m_separator;
        out = writeField(out, usernames, m_separator, false);
        text.truncate(out - reinterpret_cast<const char16_t*>(text.constData()));
    }

private:
    // Keyed by the bits, so that -0 keeps its own text.
    const QString& cachedNumber(QHash<quint64, QString>& texts, const DecimalFormatter& formatter,
                                double value) {
        if (!std::isfinite(value))
            return m_empty;
        const auto key = std::bit_cast<quint64>(value);
        auto found = texts.constFind(key);
        if (found == texts.constEnd())
            found = texts.insert(key, quoted(formatter.string(value).value_or(QString())));
        return *found;
    }
    const QString& numberText(double value) { return cachedNumber(m_numberTexts, m_env.number, value); }
    const QString& moneyText(double value) { return cachedNumber(m_moneyTexts, m_money, value); }
    // A trip's distance keeps its millimetres, and a rate or a quantity its typed digits, so
    // that the import reads back what each record earned.
    const QString& readBackText(double value) {
        return cachedNumber(m_readBackTexts, m_env.exactNumber, value);
    }
    // Made once per day.
    const QString& dateText(const QDateTime& local) {
        const QDate day = local.date();
        auto found = m_dateTexts.constFind(day);
        if (found == m_dateTexts.constEnd())
            found = m_dateTexts.insert(day, quoted(m_env.date->string(local)));
        return *found;
    }
    // Made once per minute of the day.
    const QString& timeText(const QDateTime& local) {
        const QTime time = local.time();
        const int minute = time.hour() * 60 + time.minute();
        auto found = m_timeTexts.constFind(minute);
        if (found == m_timeTexts.constEnd())
            found = m_timeTexts.insert(minute, quoted(m_env.time->string(local)));
        return *found;
    }
    QString quoted(QStringView field) const { return quotedField(field, m_separator, false); }

    const ExportEnvironment& m_env;
    const char16_t m_separator;
    DecimalFormatter m_money;
    const double m_hoursPerWorkingDay;
    const QString m_dash;
    const QString m_empty;
    QHash<quint64, QString> m_numberTexts;
    QHash<quint64, QString> m_moneyTexts;
    QHash<quint64, QString> m_readBackTexts;
    QHash<QDate, QString> m_dateTexts;
    QHash<int, QString> m_timeTexts;
};

} // namespace

QStringList CSVExporter::columnNames() {
    return {QStringLiteral("type"),
            QStringLiteral("category"),
            QStringLiteral("project"),
            QStringLiteral("task"),
            QStringLiteral("subtask"),
            QStringLiteral("unix_start"),
            QStringLiteral("unix_end"),
            QStringLiteral("start"),
            QStringLiteral("end"),
            QStringLiteral("date"),
            QStringLiteral("start_time"),
            QStringLiteral("end_time"),
            QStringLiteral("duration"),
            QStringLiteral("distance"),
            QStringLiteral("quantity"),
            QStringLiteral("rate"),
            QStringLiteral("sum"),
            QStringLiteral("rounding_minutes"),
            QStringLiteral("rounding_method"),
            QStringLiteral("billing"),
            QStringLiteral("note"),
            QStringLiteral("user")};
}

QString CSVExporter::exportCSV(const QList<ATaskRecord*>& records, ClusterOption clusterOption) const {
    return exportCSV([&](const RowPart& part) { part(exportRows(records, clusterOption), records.size()); });
}

QString CSVExporter::exportCSV(const RowSource& rows) const {
    LineWriter writer(m_environment);
    QString text;
    writer.writeHeader(text);
    // A row is some 170 characters; growing the text row by row copies it over and over.
    constexpr qsizetype kRowEstimate = 200;
    rows([&](const QList<ExportRow>& part, qsizetype comingRecords) {
        LargeText::reserve(text, text.size() + (std::max(part.size(), comingRecords) + 1) * kRowEstimate);
        for (const ExportRow& row : part)
            writer.writeRow(text, row);
    });
    // The room made may be more than the rows took.
    text.squeeze();
    return text;
}

QByteArray CSVExporter::windows1252(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1252", &status);
    if (U_FAILURE(status))
        return {};
    ucnv_setSubstChars(converter, "?", 1, &status);
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    // One byte per code unit at most: the code page has no multi-byte characters.
    QByteArray bytes(text.size() + 1, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter, bytes.data(), int32_t(bytes.size()), source,
                                           int32_t(text.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return {};
    bytes.truncate(length);
    return bytes;
}
