#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

// The conventions of the team server's JSON, which the stored team member and the history
// of working times share: dates as "yyyy-MM-dd HH:mm:ss" in UTC (Gregorian, POSIX digits)
// and snake_case keys.
namespace BackendCoding {

QString dateString(const QDateTime& date);
// The date of a text in exactly that form; none for any other form.
std::optional<QDateTime> date(const QString& text);

// "team_id" becomes "teamId"; a key without an inner underscore stays as it is, so that a
// camel-case key matches too. Leading and trailing underscores are kept.
QString keyFromSnakeCase(const QString& key);
// The object with every top-level key converted as above.
QJsonObject convertFromSnakeCase(const QJsonObject& object);

} // namespace BackendCoding
