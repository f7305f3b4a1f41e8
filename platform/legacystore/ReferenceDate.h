#pragma once

#include <QtCore/QDateTime>

#include <optional>

// The earlier versions count dates in seconds from 2001-01-01 00:00:00 UTC. A count that is
// not finite or lies beyond some 30,000 years gives no date.
std::optional<QDateTime> dateSinceReferenceDate(double seconds);
