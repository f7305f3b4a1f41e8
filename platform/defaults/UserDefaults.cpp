#include "platform/defaults/UserDefaults.h"

#include "platform/defaults/DefaultsValue.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

#include <algorithm>

UserDefaults::UserDefaults(const QString& iniPath) : m_path(iniPath) {}

UserDefaults UserDefaults::standard() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return UserDefaults(QDir(folder).filePath(QStringLiteral("Velt3/example.velt.Velt3.ini")));
}

UserDefaults UserDefaults::companion(const QString& name) const {
    QString path = m_path;
    if (path.endsWith(QLatin1String(".ini")))
        path.chop(4);
    return UserDefaults(path + u'.' + name + QStringLiteral(".ini"));
}

bool UserDefaults::contains(const QString& key) const {
    return QSettings(m_path, QSettings::IniFormat).contains(key);
}

QVariant UserDefaults::object(const QString& key) const {
    return QSettings(m_path, QSettings::IniFormat).value(key);
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    return DefaultsValue::toBool(object(key));
}

std::optional<qint64> UserDefaults::integer(const QString& key) const {
    return DefaultsValue::toInteger(object(key));
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const {
    return DefaultsValue::toDouble(object(key));
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    return DefaultsValue::toString(object(key));
}

std::optional<QDateTime> UserDefaults::date(const QString& key) const {
    return DefaultsValue::toDate(object(key));
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    return DefaultsValue::toData(object(key));
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString& key) const {
    return DefaultsValue::toDictionary(object(key));
}

namespace {

// Whether writing the value would leave the file as it is: booleans and numbers come back
// from the file as their text.
bool isStored(const QVariant& stored, const QVariant& value) {
    if (stored == value)
        return true;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return stored.typeId() == QMetaType::QString && stored.toString() == value.toString();
    default:
        return false;
    }
}

} // namespace

void UserDefaults::set(const QString& key, const QVariant& value) {
    QSettings settings(m_path, QSettings::IniFormat);
    // Each write replaces the file under a lock, and the start-up sets several values that
    // seldom change.
    if (settings.contains(key) && isStored(settings.value(key), value))
        return;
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
    const bool unchanged = std::all_of(values.keyValueBegin(), values.keyValueEnd(), [&](const auto& entry) {
        return entry.second.isValid()
                   ? settings.contains(entry.first) && isStored(settings.value(entry.first), entry.second)
                   : !settings.contains(entry.first);
    });
    if (unchanged)
        return;
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        if (value->isValid())
            settings.setValue(value.key(), *value);
        else
            settings.remove(value.key());
    }
    settings.sync();
}
