#include "Plinth/BundleVersion.h"

#include <QtCore/QCoreApplication>

namespace {
// Kept beside the application's version, which QCoreApplication holds before it exists too.
QString& buildNumber() {
    static QString number;
    return number;
}
} // namespace

QString BundleVersionShortString() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0.0.0") : version;
}

QString BundleVersionString() {
    return BundleVersionShortString() + QStringLiteral(" (") + buildNumber() + QStringLiteral(")");
}

void SetBundleVersion(const QString& shortVersion, const QString& build) {
    QCoreApplication::setApplicationVersion(shortVersion);
    buildNumber() = build;
}
