#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// A timed task's geofence settings, stored as JSON with exactly the field names as keys.
// The numbers are kept and copied, never interpreted here.
struct GeofenceData {
    enum class Mode : int { entering = 0, exiting = 1 };
    enum class LeaveMode : int { stop = 0, ask = 1 };

    bool isEnabled = false;
    double minPresenceTime = 0;
    double latitude = 0;
    double longitude = 0;
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    double radius = 0;
    QString locationDescription;
    Mode mode = Mode::entering;
    LeaveMode leaveMode = LeaveMode::stop;

    // None when a key is missing or mistyped, or a mode is neither 0 nor 1.
    static std::optional<GeofenceData> decode(const QByteArray& data);
    QByteArray encode() const;

    bool operator==(const GeofenceData& other) const = default;
};
