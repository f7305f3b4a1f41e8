#include "Plinth/BundleVersion.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QVariant>

namespace {
// The build number travels as a property of the application object, next to its version.
constexpr const char* BuildNumberProperty = "bundleVersion";
} // namespace

QString BundleVersionShortString() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0.0.0") : version;
}

QString BundleVersionString() {
    QString build;
    if (QCoreApplication* app = QCoreApplication::instance())
        build = app->property(BuildNumberProperty).toString();
    return BundleVersionShortString() + QStringLiteral(" (") + build + QStringLiteral(")");
}
