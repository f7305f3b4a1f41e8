#include "PlinthWidgets/OSVersion.h"

#include <QtCore/QSysInfo>

namespace OSVersion {

QString currentVersion() {
    const QString version = QSysInfo::productVersion();
    return version.isEmpty() || version == QLatin1String("unknown") ? QStringLiteral("None") : version;
}

} // namespace OSVersion
