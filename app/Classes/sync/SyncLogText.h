#pragma once

#include <QtCore/QString>

// How the sync log lines write a flag.
inline QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
