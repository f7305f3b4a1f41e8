#include "app/Classes/export/CSVExporter.h"

#include "app/Classes/export/LargeText.h"
#include "app/Classes/settings/DateFormatter.h"

#include <QtCore/QHash>

#include <unicode/ucnv.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr double kilometresPerMile = 1.6093440006146922;
constexpr double milesPerKilometre = 0.621371192;
constexpr int noteColumn = 20;

// Appends the field, in quotes with its quotes doubled where it holds a quote, the separator
// or a line break: one pass over it, no copy of it.
void appendField(QString& text, QStringView field, QChar separator, bool always) {
    const auto special = [separator](QChar c) {
        return c == QLatin1Char('"') || c == separator || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };
    if (!always && std::none_of(field.begin(), field.end(), special)) {
        text += field;
        return;
    }
    text += QLatin1Char('"');
    for (const QChar c : field) {
        if (c == QLatin1Char('"'))
            text += QLatin1Char('"');
        text += c;
    }
    text += QLatin1Char('"');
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

QString seconds(const QDateTime& date) {
    return QString::number(date.toSecsSinceEpoch());
}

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
    const ExportEnvironment& env = m_environment;
    const QChar separator =
        env.number.locale().decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
    // The sum keeps every digit of its currency, also where that has more than the plain
    // numbers' two.
    DecimalFormatter money = env.number;
    money.setMaximumFractionDigits(std::max(env.number.maximumFractionDigits(), env.moneyFractionDigits));
    const double hoursPerWorkingDay = env.workingDayLengthSeconds / 3600.0;

    // Rates, quantities and durations repeat across rows: the locale's text of each value is
    // made once. Keyed by the bits, so that -0 keeps its own text.
    QHash<quint64, QString> numberTexts;
    QHash<quint64, QString> moneyTexts;
    const auto cachedText = [](QHash<quint64, QString>& texts, const DecimalFormatter& formatter,
                               double value) {
        if (!std::isfinite(value))
            return QString();
        const auto key = std::bit_cast<quint64>(value);
        auto found = texts.constFind(key);
        if (found == texts.constEnd())
            found = texts.insert(key, formatter.string(value).value_or(QString()));
        return *found;
    };
    const auto number = [&](double value) { return cachedText(numberTexts, env.number, value); };

    QString text;
    // A row is some 170 characters; growing the text row by row copies it over and over.
    constexpr qsizetype kRowEstimate = 200;
    bool lineStarted = false;
    qsizetype column = 0;
    const auto field = [&](const QString& value) {
        if (column > 0)
            text += separator;
        appendField(text, value, separator, column == noteColumn);
        ++column;
    };
    const auto startLine = [&] {
        if (lineStarted)
            text += QLatin1Char('\n');
        lineStarted = true;
        column = 0;
    };
    startLine();
    for (const QString& name : columnNames())
        field(name);

    // The locale's date and time texts repeat across rows: each is made once per day or
    // per minute of the day.
    QHash<QDate, QString> dateTexts;
    QHash<int, QString> timeTexts;
    const auto dateText = [&](const QDateTime& local) {
        const QDate day = local.date();
        auto found = dateTexts.constFind(day);
        if (found == dateTexts.constEnd())
            found = dateTexts.insert(day, env.date->string(local));
        return *found;
    };
    const auto timeText = [&](const QDateTime& local) {
        const QTime time = local.time();
        const int minute = time.hour() * 60 + time.minute();
        auto found = timeTexts.constFind(minute);
        if (found == timeTexts.constEnd())
            found = timeTexts.insert(minute, env.time->string(local));
        return *found;
    };

    const QString dash = QStringLiteral("-");
    const auto writeRow = [&](const ExportRow& row) {
        const QDateTime localStart = row.timeStart.toLocalTime();
        const QDateTime localEnd = row.timeEnd.toLocalTime();
        const QDateTime start = row.clustered ? localStart.date().startOfDay() : row.timeStart;
        const QDateTime localDay = row.clustered ? start : localStart;

        double distance = row.distance;
        double rate = row.rate;
        if (row.type == RowType::mileage && !env.metricDistances) {
            distance *= milesPerKilometre;
            rate *= kilometresPerMile;
        }
        if (env.showWorkingDays && row.type == RowType::timed)
            rate = row.rate * hoursPerWorkingDay;

        startLine();
        field(rawValue(row.type));
        field(row.category);
        field(row.project);
        field(row.task);
        field(row.subtask);
        field(seconds(start));
        field(row.clustered ? dash : seconds(row.timeEnd));
        field(ExportEnvironment::iso8601Text(localDay));
        field(row.clustered ? dash : ExportEnvironment::iso8601Text(localEnd));
        field(dateText(localDay));
        field(row.clustered ? dash : timeText(localStart));
        field(row.clustered ? dash : timeText(localEnd));
        field(number(row.duration / 60.0));
        field(number(distance));
        field(number(row.quantity));
        field(number(rate));
        field(cachedText(moneyTexts, money, row.sum));
        field(QString::number(row.roundingMinutes));
        field(roundingMethodName(row.roundingMethod));
        field(billingName(row.billingState));
        field(row.notes.join(QStringLiteral(", ")));
        field(row.usernames.join(QStringLiteral(", ")));
    };
    rows([&](const QList<ExportRow>& part, qsizetype comingRecords) {
        LargeText::reserve(text, text.size() + (std::max(part.size(), comingRecords) + 1) * kRowEstimate);
        for (const ExportRow& row : part)
            writeRow(row);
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
