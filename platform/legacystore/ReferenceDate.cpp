#include "platform/legacystore/ReferenceDate.h"

#include <QtCore/QTimeZone>

#include <cmath>

std::optional<QDateTime> dateSinceReferenceDate(double seconds) {
    constexpr qint64 kReferenceDateMs = 978307200000;
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e12)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMs + qint64(std::llround(seconds * 1000)),
                                          QTimeZone::utc());
}
