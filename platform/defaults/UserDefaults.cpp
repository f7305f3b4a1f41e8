#include "platform/defaults/UserDefaults.h"

#include "platform/numbers/Numbers.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

namespace {

// The INI text of a boolean or a number, as QSettings writes it.
std::optional<bool> boolFromText(const QString& text) {
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> integerFromText(const QString& text) {
    bool ok = false;
    const qint64 value = QLocale::c().toLongLong(text, &ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> doubleFromText(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

UserDefaults::UserDefaults(const QString& iniPath) : m_path(iniPath) {}

UserDefaults UserDefaults::standard() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return UserDefaults(QDir(folder).filePath(QStringLiteral("Velt3/example.velt.Velt3.ini")));
}

bool UserDefaults::contains(const QString& key) const {
    return QSettings(m_path, QSettings::IniFormat).contains(key);
}

QVariant UserDefaults::object(const QString& key) const {
    return QSettings(m_path, QSettings::IniFormat).value(key);
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (Numbers::isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (const auto flag = boolFromText(text))
        return flag;
    if (const auto number = doubleFromText(text))
        return *number != 0;
    return std::nullopt;
}

std::optional<qint64> UserDefaults::integer(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (Numbers::isFloat(value))
        return Numbers::wholePart(value.toDouble());
    if (Numbers::isInteger(value))
        return value.toLongLong();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (const auto flag = boolFromText(text))
        return *flag ? 1 : 0;
    if (const auto number = integerFromText(text))
        return number;
    if (const auto number = doubleFromText(text))
        return Numbers::wholePart(*number);
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (Numbers::isNumber(value))
        return value.toDouble();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (const auto flag = boolFromText(text))
        return *flag ? 1.0 : 0.0;
    return doubleFromText(text);
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::Bool || Numbers::isNumber(value))
        return value.toString();
    return std::nullopt;
}

std::optional<QDateTime> UserDefaults::date(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

void UserDefaults::set(const QString& key, const QVariant& value) {
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

void UserDefaults::remove(const QString& key) {
    QSettings settings(m_path, QSettings::IniFormat);
    settings.remove(key);
    settings.sync();
}

void UserDefaults::set(const QVariantMap& values) {
    QSettings settings(m_path, QSettings::IniFormat);
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        if (value->isValid())
            settings.setValue(value.key(), *value);
        else
            settings.remove(value.key());
    }
    settings.sync();
}
