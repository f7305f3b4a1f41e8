#include "app/Classes/export/CSVExporter.h"

#include "app/Classes/settings/DateFormatter.h"

#include <QtCore/QHash>

#include <unicode/ucnv.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kilometresPerMile = 1.6093440006146922;
constexpr double milesPerKilometre = 0.621371192;
constexpr int noteColumn = 20;

QString quoted(const QString& field, QChar separator, bool always) {
    if (!always && !field.contains(QLatin1Char('"')) && !field.contains(separator) &&
        !field.contains(QLatin1Char('\r')) && !field.contains(QLatin1Char('\n')))
        return field;
    QString text = field;
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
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
    const ExportEnvironment& env = m_environment;
    const QChar separator =
        env.number.locale().decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
    const auto number = [&](double value) {
        return std::isfinite(value) ? env.number.string(value).value_or(QString()) : QString();
    };
    // The sum keeps every digit of its currency, also where that has more than the plain
    // numbers' two.
    DecimalFormatter money = env.number;
    money.setMaximumFractionDigits(std::max(env.number.maximumFractionDigits(), env.moneyFractionDigits));
    const double hoursPerWorkingDay = env.workingDayLengthSeconds / 3600.0;

    QStringList lines;
    const auto writeLine = [&](const QStringList& fields) {
        QStringList written;
        written.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i)
            written.append(quoted(fields[i], separator, i == noteColumn));
        lines.append(written.join(separator));
    };
    writeLine(columnNames());

    // The locale's date and time texts repeat across rows: each is made once per day or
    // per minute of the day.
    QHash<QDate, QString> dateTexts;
    QHash<int, QString> timeTexts;
    const auto dateText = [&](const QDateTime& date) {
        const QDate day = date.toLocalTime().date();
        auto found = dateTexts.constFind(day);
        if (found == dateTexts.constEnd())
            found = dateTexts.insert(day, env.date->string(date));
        return *found;
    };
    const auto timeText = [&](const QDateTime& date) {
        const QTime time = date.toLocalTime().time();
        const int minute = time.hour() * 60 + time.minute();
        auto found = timeTexts.constFind(minute);
        if (found == timeTexts.constEnd())
            found = timeTexts.insert(minute, env.time->string(date));
        return *found;
    };

    const QString dash = QStringLiteral("-");
    for (const ExportRow& row : exportRows(records, clusterOption)) {
        const QDateTime start =
            row.clustered ? row.timeStart.toLocalTime().date().startOfDay() : row.timeStart;

        double distance = row.distance;
        double rate = row.rate;
        if (row.type == RowType::mileage && !env.metricDistances) {
            distance *= milesPerKilometre;
            rate *= kilometresPerMile;
        }
        if (env.showWorkingDays && row.type == RowType::timed)
            rate = row.rate * hoursPerWorkingDay;

        writeLine({rawValue(row.type),
                   row.category,
                   row.project,
                   row.task,
                   row.subtask,
                   seconds(start),
                   row.clustered ? dash : seconds(row.timeEnd),
                   ExportEnvironment::iso8601Text(start),
                   row.clustered ? dash : ExportEnvironment::iso8601Text(row.timeEnd),
                   dateText(start),
                   row.clustered ? dash : timeText(row.timeStart),
                   row.clustered ? dash : timeText(row.timeEnd),
                   number(row.duration / 60.0),
                   number(distance),
                   number(row.quantity),
                   number(rate),
                   std::isfinite(row.sum) ? money.string(row.sum).value_or(QString()) : QString(),
                   QString::number(row.roundingMinutes),
                   roundingMethodName(row.roundingMethod),
                   billingName(row.billingState),
                   row.notes.join(QStringLiteral(", ")),
                   row.usernames.join(QStringLiteral(", "))});
    }
    return lines.join(QLatin1Char('\n'));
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
