#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>

// The JSON rules shared by the records that travel between the main application and the
// menu-bar helper. A structure is an object with one member per field; an absent optional is
// left out, and a missing or null member reads as absent. A required member that is missing
// or of the wrong type fails the whole record. An enumeration value is an object with one
// member named by its case, whose value is an object: empty without payload, one member per
// label, or "_0", "_1", ... for unlabelled payloads.
namespace InterAppCoding {

// Reads the members of one object and remembers whether any of them failed.
class ObjectReader {
public:
    // Fails at once when `value` is not an object.
    explicit ObjectReader(const QJsonValue& value);

    bool failed() const { return m_failed; }

    QString string(const QString& key);
    double number(const QString& key);
    bool flag(const QString& key);
    QJsonArray array(const QString& key);
    // Whatever the member holds; fails only when it is missing.
    QJsonValue value(const QString& key);
    std::optional<QString> optionalString(const QString& key);
    // A whole number from 0 up; a negative or fractional number fails.
    std::optional<quint64> optionalUnsigned(const QString& key);

private:
    QJsonValue member(const QString& key);
    // Absent for a missing or null member.
    std::optional<QJsonValue> optionalMember(const QString& key);

    QJsonObject m_object;
    bool m_failed;
};

// The index in `cases` of an enumeration value's case, and its payload object. Only members
// named like one of `cases` count; none unless exactly one counts and its value is an object.
std::optional<std::pair<qsizetype, QJsonObject>> enumCase(const QJsonValue& value, const QStringList& cases);
QJsonObject enumValue(const QString& caseName, const QJsonObject& payload = {});

// Compact JSON text; none when the value holds a number that is not finite.
std::optional<QByteArray> write(const QJsonValue& value);
// None for an empty or malformed text.
std::optional<QJsonValue> read(const QByteArray& data);

// A record from its JSON text: none for any reading failure, which is never logged.
template <class T> std::optional<T> decode(const QByteArray& data) {
    const std::optional<QJsonValue> json = read(data);
    return json ? T::fromJson(*json) : std::nullopt;
}

} // namespace InterAppCoding
