#include "app/Classes/import/CSVColumnGuess.h"

#include "app/Classes/import/CSVImporter.h"

#include "Plinth/Localization.h"

#include <QtCore/QHash>

#include <optional>

namespace {

using Value = CSVColumnGuess::Value;

// Enough rows to tell a column's kind without reading a large file twice.
constexpr qsizetype kSampleRows = 20;

// Letters and digits only, in lower case: "Start time", "start_time" and "START-TIME" meet.
QString folded(const QString& name) {
    QString letters;
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            letters.append(c.toLower());
    return letters;
}

const QHash<QString, QString>& namedKeys() {
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> found{
            {QStringLiteral("comment"), QStringLiteral("note")},
            {QStringLiteral("description"), QStringLiteral("note")},
            {QStringLiteral("day"), QStringLiteral("date")},
            {QStringLiteral("begin"), QStringLiteral("start")},
            {QStringLiteral("from"), QStringLiteral("start")},
            {QStringLiteral("finish"), QStringLiteral("end")},
            {QStringLiteral("stop"), QStringLiteral("end")},
            {QStringLiteral("to"), QStringLiteral("end")},
            {QStringLiteral("minutes"), QStringLiteral("duration")},
            {QStringLiteral("member"), QStringLiteral("user")},
        };
        for (const QString& key : CSVImporter::fieldKeys()) {
            found.insert(folded(key), key);
            if (key != QLatin1String("sum"))
                found.insert(folded(localized(QStringLiteral("CSVColumn_") + key)), key);
        }
        return found;
    }();
    return names;
}

// The kind that at least half of the column's non-empty texts read as, so that a mistyped
// value does not hide what the column holds; none when no kind reaches it.
std::optional<Value> kindOf(const QList<QStringList>& rows, qsizetype firstRow, qsizetype column,
                            const CSVColumnGuess::ValueReader& read) {
    QHash<Value, int> counts;
    int texts = 0;
    for (qsizetype row = firstRow; row < std::min(rows.size(), firstRow + kSampleRows); ++row) {
        const QString text = rows.at(row).value(column).trimmed();
        if (text.isEmpty())
            continue;
        ++texts;
        ++counts[read(text)];
    }
    for (const Value kind : {Value::day, Value::moment, Value::timeOfDay})
        if (counts.value(kind) > 0 && counts.value(kind) * 2 >= texts)
            return kind;
    return std::nullopt;
}

// A column named for a start or an end holds the form its values show: a time of day goes
// with the day of another column, a full moment stands alone.
QString refined(const QString& key, std::optional<Value> kind) {
    const bool start = key == QLatin1String("start") || key == QLatin1String("start_time") ||
                       key == QLatin1String("unix_start");
    const bool end =
        key == QLatin1String("end") || key == QLatin1String("end_time") || key == QLatin1String("unix_end");
    if (!kind || (!start && !end))
        return key;
    if (*kind == Value::timeOfDay)
        return start ? QStringLiteral("start_time") : QStringLiteral("end_time");
    if (*kind == Value::moment)
        return start ? QStringLiteral("start") : QStringLiteral("end");
    return key;
}

} // namespace

QString CSVColumnGuess::keyNamed(const QString& name) {
    const QString letters = folded(name);
    if (letters.isEmpty())
        return {};
    QString key = namedKeys().value(letters);
    if (key.isEmpty() && letters.endsWith(QLatin1Char('s')))
        key = namedKeys().value(letters.chopped(1));
    return key;
}

bool CSVColumnGuess::firstRowNamesFields(const QList<QStringList>& rows, const ValueReader& read) {
    if (rows.isEmpty())
        return false;
    bool named = false;
    for (const QString& text : rows.first()) {
        if (read(text.trimmed()) != Value::other)
            return false;
        named = named || !keyNamed(text).isEmpty();
    }
    return named;
}

QStringList CSVColumnGuess::keys(const QList<QStringList>& rows, bool headerRow, const ValueReader& read) {
    if (rows.isEmpty())
        return {};
    const qsizetype columns = rows.first().size();
    const qsizetype firstValues = headerRow ? 1 : 0;
    QStringList keys(columns);
    for (qsizetype column = 0; column < columns; ++column) {
        // A key as the export writes it is taken as it stands, also where it is repeated.
        const QString& name = rows.first().at(column);
        if (CSVImporter::fieldKeys().contains(name))
            keys[column] = name;
        else if (headerRow)
            keys[column] = keyNamed(name);
        if (!keys.at(column).isEmpty())
            keys[column] = refined(keys.at(column), kindOf(rows, firstValues, column, read));
    }
    // A column without a name takes the first field of its kind that no other column fills.
    const auto firstFree = [&keys](std::initializer_list<const char*> candidates) -> QString {
        for (const char* candidate : candidates)
            if (!keys.contains(QLatin1String(candidate)))
                return QLatin1String(candidate);
        return {};
    };
    for (qsizetype column = 0; column < columns; ++column) {
        if (!keys.at(column).isEmpty())
            continue;
        const std::optional<Value> kind = kindOf(rows, firstValues, column, read);
        if (!kind)
            continue;
        switch (*kind) {
        case Value::timeOfDay:
            keys[column] = firstFree({"start_time", "end_time"});
            break;
        case Value::moment:
            keys[column] = firstFree({"start", "end"});
            break;
        case Value::day:
            keys[column] = firstFree({"date"});
            break;
        case Value::other:
            break;
        }
    }
    return keys;
}
