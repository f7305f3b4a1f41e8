#include "app/SharedClasses/InterAppCoding.h"

#include "Plinth/Data/JSONHelper.h"

namespace InterAppCoding {

ObjectReader::ObjectReader(const QJsonValue& value)
    : m_object(value.toObject()), m_failed(!value.isObject()) {}

QJsonValue ObjectReader::member(const QString& key) {
    const auto found = m_object.constFind(key);
    if (found == m_object.constEnd()) {
        m_failed = true;
        return {};
    }
    return *found;
}

std::optional<QJsonValue> ObjectReader::optionalMember(const QString& key) {
    const QJsonValue found = m_object.value(key);
    if (found.isUndefined() || found.isNull())
        return std::nullopt;
    return found;
}

QString ObjectReader::string(const QString& key) {
    const QJsonValue found = member(key);
    m_failed |= !found.isString();
    return found.toString();
}

double ObjectReader::number(const QString& key) {
    const QJsonValue found = member(key);
    m_failed |= !found.isDouble();
    return found.toDouble();
}

bool ObjectReader::flag(const QString& key) {
    const QJsonValue found = member(key);
    m_failed |= !found.isBool();
    return found.toBool();
}

QJsonArray ObjectReader::array(const QString& key) {
    const QJsonValue found = member(key);
    m_failed |= !found.isArray();
    return found.toArray();
}

QJsonValue ObjectReader::value(const QString& key) {
    return member(key);
}

std::optional<QString> ObjectReader::optionalString(const QString& key) {
    const std::optional<QJsonValue> found = optionalMember(key);
    if (!found)
        return std::nullopt;
    m_failed |= !found->isString();
    return found->toString();
}

std::optional<quint64> ObjectReader::optionalUnsigned(const QString& key) {
    const std::optional<QJsonValue> found = optionalMember(key);
    if (!found)
        return std::nullopt;
    // -1 also stands for a fraction or a number beyond 64 bits.
    const qint64 number = found->isDouble() ? found->toInteger(-1) : -1;
    if (number < 0) {
        m_failed = true;
        return std::nullopt;
    }
    return quint64(number);
}

std::optional<std::pair<qsizetype, QJsonObject>> enumCase(const QJsonValue& value, const QStringList& cases) {
    const QJsonObject object = value.toObject();
    std::optional<std::pair<qsizetype, QJsonValue>> found;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const qsizetype index = cases.indexOf(it.key());
        if (index < 0)
            continue;
        if (found)
            return std::nullopt;
        found.emplace(index, it.value());
    }
    if (!found || !found->second.isObject())
        return std::nullopt;
    return std::pair(found->first, found->second.toObject());
}

QJsonObject enumValue(const QString& caseName, const QJsonObject& payload) {
    return QJsonObject{{caseName, payload}};
}

std::optional<QByteArray> write(const QJsonValue& value) {
    return JSONHelper::serialize(value, false);
}

std::optional<QJsonValue> read(const QByteArray& data) {
    if (data.isEmpty())
        return std::nullopt;
    return JSONHelper::parse(data);
}

} // namespace InterAppCoding
