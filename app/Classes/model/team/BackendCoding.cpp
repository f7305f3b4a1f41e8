#include "app/Classes/model/team/BackendCoding.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

namespace BackendCoding {

QString dateString(const QDateTime& date) {
    return QLocale::c().toString(date.toUTC(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QDateTime> date(const QString& text) {
    // Parsed in parts so that the local time zone never sees the value.
    // Anchored at the very end: "$" alone would let a trailing line break through.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC);
}

QString keyFromSnakeCase(const QString& key) {
    qsizetype first = 0;
    while (first < key.size() && key.at(first) == QLatin1Char('_'))
        ++first;
    if (first == key.size())
        return key;
    qsizetype last = key.size() - 1;
    while (key.at(last) == QLatin1Char('_'))
        --last;
    const QString inner = key.mid(first, last - first + 1);
    const QStringList words = inner.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (words.size() == 1)
        return key;
    QString joined = words.first().toLower();
    for (qsizetype i = 1; i < words.size(); ++i)
        joined += words.at(i).left(1).toUpper() + words.at(i).mid(1).toLower();
    return key.left(first) + joined + key.mid(last + 1);
}

QJsonObject convertFromSnakeCase(const QJsonObject& object) {
    QJsonObject converted;
    for (auto it = object.begin(); it != object.end(); ++it)
        converted.insert(keyFromSnakeCase(it.key()), it.value());
    return converted;
}

} // namespace BackendCoding
