#pragma once

#include <QtCore/QString>

namespace OSVersion {

// The running system's version, for example "12"; "None" when it cannot be told.
QString currentVersion();

} // namespace OSVersion
