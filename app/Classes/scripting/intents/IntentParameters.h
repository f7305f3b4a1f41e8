#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <optional>

// What one parameter of an intent holds, and how a caller's value of it is read: texts,
// numbers and truth values as themselves or as text (the command line sends only text),
// dates as ISO 8601 text (a date that may be cleared also as empty text, held as a null
// date), enumerations as raw integers, objects as a{sv} with an "identifier" or as the
// identifier alone, lists of objects as arrays or as identifiers separated by commas,
// distances in metres or as a{sv} with "value" and "unit".
enum class ParameterKind {
    text,
    number,
    integer,
    boolean,
    date,
    dateOrNone,
    enumeration,
    object,
    objectList,
    length
};

// How the parameter is resolved before a request is handled.
enum class ResolveRule {
    // Given: success with the value (an empty text too); absent: not required.
    successOrNotRequired,
    // Given: success; absent: asks for a value.
    successOrNeedsValue,
    // A non-empty text: success; absent or empty: asks for a value.
    nonEmptyOrNeedsValue,
    // Always success, with the value or (enumerations) 0.
    alwaysSuccess,
    // 0 asks for a value; any other value succeeds.
    zeroNeedsValue,
    // 0 is not required; any other value succeeds.
    zeroNotRequired,
};

// A value received from the bus as plain Qt types: containers nested in variants arrive
// still marshalled.
QVariant plainBusValue(const QVariant& value);

struct ParameterSpec {
    QString name;
    ParameterKind kind = ParameterKind::text;
    ResolveRule rule = ResolveRule::successOrNotRequired;
    // The last raw value of an enumeration.
    int enumLast = 0;
};

// A request's parameters, checked against the intent's list and held in one form per kind.
class IntentParameters {
public:
    // Longer texts are refused rather than stored.
    static constexpr qsizetype maximumTextLength = 65536;

    IntentParameters() = default;
    // None, with `error` set, for an unknown parameter or a value of the wrong kind.
    static std::optional<IntentParameters> parse(const QList<ParameterSpec>& specs, const QVariantMap& raw,
                                                 QString* error);

    bool has(const QString& name) const { return m_values.contains(name); }
    std::optional<QString> text(const QString& name) const;
    // A text that is given and not empty.
    std::optional<QString> nonEmptyText(const QString& name) const;
    std::optional<double> number(const QString& name) const;
    std::optional<qint64> integer(const QString& name) const;
    std::optional<bool> boolean(const QString& name) const;
    std::optional<QDateTime> date(const QString& name) const;
    // 0 when unset.
    int enumeration(const QString& name) const;
    // The identifier of an object parameter; none when absent or without identifier.
    std::optional<QString> identifier(const QString& name) const;
    // The identifiers of a list's objects that have one, in order.
    QStringList identifiers(const QString& name) const;
    qsizetype listSize(const QString& name) const;
    std::optional<double> meters(const QString& name) const;
    // The value as it is held: what a resolution answers.
    QVariant value(const QString& name) const { return m_values.value(name); }

private:
    QVariantMap m_values;
};
