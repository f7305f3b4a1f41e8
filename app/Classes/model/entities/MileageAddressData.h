#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// Where a trip started and ended: coordinates and address texts, stored as one JSON object
// whose keys are the field names.
struct MileageAddressData {
    double startLatitude = 0;
    double startLongitude = 0;
    double endLatitude = 0;
    double endLongitude = 0;
    QString startAddress;
    QString endAddress;

    // None unless all six keys hold values of their type (numbers and texts); other keys
    // are ignored.
    static std::optional<MileageAddressData> decode(const QByteArray& data);
    QByteArray encode() const;

    bool operator==(const MileageAddressData& other) const = default;
};
