#include "app/Classes/model/entities/MileageAddressData.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

struct NumberField {
    const char* key;
    double MileageAddressData::*member;
};

struct TextField {
    const char* key;
    QString MileageAddressData::*member;
};

constexpr NumberField kNumbers[] = {
    {"startLatitude", &MileageAddressData::startLatitude},
    {"startLongitude", &MileageAddressData::startLongitude},
    {"endLatitude", &MileageAddressData::endLatitude},
    {"endLongitude", &MileageAddressData::endLongitude},
};

constexpr TextField kTexts[] = {
    {"startAddress", &MileageAddressData::startAddress},
    {"endAddress", &MileageAddressData::endAddress},
};

} // namespace

std::optional<MileageAddressData> MileageAddressData::decode(const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject json = document.object();
    MileageAddressData address;
    for (const NumberField& field : kNumbers) {
        const QJsonValue value = json.value(QLatin1String(field.key));
        if (!value.isDouble())
            return std::nullopt;
        address.*field.member = value.toDouble();
    }
    for (const TextField& field : kTexts) {
        const QJsonValue value = json.value(QLatin1String(field.key));
        if (!value.isString())
            return std::nullopt;
        address.*field.member = value.toString();
    }
    return address;
}

QByteArray MileageAddressData::encode() const {
    QJsonObject json;
    for (const NumberField& field : kNumbers)
        json.insert(QLatin1String(field.key), this->*field.member);
    for (const TextField& field : kTexts)
        json.insert(QLatin1String(field.key), this->*field.member);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}
