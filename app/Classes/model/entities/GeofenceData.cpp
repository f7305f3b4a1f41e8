#include "app/Classes/model/entities/GeofenceData.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

std::optional<GeofenceData> GeofenceData::decode(const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject json = document.object();
    GeofenceData geofence;
    const QJsonValue enabled = json.value(QStringLiteral("isEnabled"));
    const QJsonValue description = json.value(QStringLiteral("locationDescription"));
    if (!enabled.isBool() || !description.isString())
        return std::nullopt;
    geofence.isEnabled = enabled.toBool();
    geofence.locationDescription = description.toString();
    const std::pair<const char*, double GeofenceData::*> numbers[] = {
        {"minPresenceTime", &GeofenceData::minPresenceTime},
        {"latitude", &GeofenceData::latitude},
        {"longitude", &GeofenceData::longitude},
        {"latitudeDelta", &GeofenceData::latitudeDelta},
        {"longitudeDelta", &GeofenceData::longitudeDelta},
        {"radius", &GeofenceData::radius},
    };
    for (const auto& [key, member] : numbers) {
        const QJsonValue number = json.value(QLatin1String(key));
        if (!number.isDouble())
            return std::nullopt;
        geofence.*member = number.toDouble();
    }
    auto enumValue = [&json](const char* key) -> std::optional<int> {
        const QJsonValue raw = json.value(QLatin1String(key));
        if (!raw.isDouble() || (raw.toDouble() != 0 && raw.toDouble() != 1))
            return std::nullopt;
        return int(raw.toDouble());
    };
    const std::optional<int> mode = enumValue("mode");
    const std::optional<int> leaveMode = enumValue("leaveMode");
    if (!mode || !leaveMode)
        return std::nullopt;
    geofence.mode = Mode(*mode);
    geofence.leaveMode = LeaveMode(*leaveMode);
    return geofence;
}

QByteArray GeofenceData::encode() const {
    QJsonObject json{
        {QStringLiteral("isEnabled"), isEnabled},
        {QStringLiteral("minPresenceTime"), minPresenceTime},
        {QStringLiteral("latitude"), latitude},
        {QStringLiteral("longitude"), longitude},
        {QStringLiteral("latitudeDelta"), latitudeDelta},
        {QStringLiteral("longitudeDelta"), longitudeDelta},
        {QStringLiteral("radius"), radius},
        {QStringLiteral("locationDescription"), locationDescription},
        {QStringLiteral("mode"), int(mode)},
        {QStringLiteral("leaveMode"), int(leaveMode)},
    };
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}
