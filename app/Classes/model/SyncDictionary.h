#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>
#include <span>

class ObservedObject;

// One row of an entity's key table: how one attribute travels in a sync dictionary.
struct SyncKey {
    // How `toDict` writes the value: `number` as the attribute stores it (a whole number, a
    // double or a boolean), the others converted. Reading always follows the attribute's kind.
    enum class Form { text, number, integer, real, boolean, date, base64 };
    // What `toDict` writes while the attribute has no value; `never` marks a key that is
    // only read.
    enum class Out { absentWhenUnset, nullWhenUnset, emptyTextWhenUnset, falseWhenUnset, never };
    enum class Scope { any, localOnly };

    const char* key;
    const char* attribute;
    Form form;
    Out out = Out::absentWhenUnset;
    // `localOnly`: team objects neither write nor read the key (the outline state).
    Scope scope = Scope::any;
    // Only objects of this entity or one below it; every object when null.
    const char* kind = nullptr;
};

// The flat form in which a synced object travels to the cloud database and the team server
// and back: snake_case keys with texts, numbers, booleans and null. Every incoming
// dictionary is outside input: a value that cannot be stored is logged and skipped, and
// the attribute keeps what it had.
namespace SyncDictionary {

// Longest text a dictionary may store in an attribute, and longest "id", "type" or
// "related_id"; longer values are refused.
constexpr qsizetype kMaxTextLength = 1 << 20;
constexpr qsizetype kMaxIdentifierLength = 256;

// "yyyy-MM-dd HH:mm:ss" in UTC, whole seconds.
QString dateText(const QDateTime& date);
std::optional<QDateTime> date(const QString& text);

// Whether the key table's row applies to the object (its kind and source).
bool applies(const ObservedObject& object, const SyncKey& row);
// "id" and "type", then every row of the table that applies and is written.
QJsonObject write(const ObservedObject& object, std::span<const SyncKey> table);
// Hands the value of every row that applies, in the table's order, to `applyJSONChange`.
void apply(ObservedObject& object, const QJsonObject& dict, std::span<const SyncKey> table);
// Writes one attribute from a dictionary value: an absent value (undefined) changes
// nothing, null clears, a value of the attribute's kind is stored; anything else (a wrong
// kind, a date in another form, bad base64, a number no attribute holds, an overlong
// text) is logged and leaves the attribute as it was. Answers whether the value was taken.
bool applyJSONChange(ObservedObject& object, const QString& attribute, const QJsonValue& value);
// Removes every entry that holds a number that is not finite: JSON cannot carry it, and
// a null in its place would clear the peer's value.
void removeNonFiniteNumbers(QJsonObject& dict);

// The identifier that "related_id" names the parent by; none without a parent or without
// an identifier.
std::optional<QString> relatedID(const ObservedObject* parent);

// A text that may name an object: not empty and not overlong; none otherwise.
std::optional<QString> identifier(const QJsonValue& value);

} // namespace SyncDictionary
