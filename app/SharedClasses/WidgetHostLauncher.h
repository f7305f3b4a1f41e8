#pragma once

#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <optional>

// How the program and its menu-bar helper open the widget host's chooser of widgets to place:
// the host that runs already shows it, otherwise the host beside them is started to show it.
namespace WidgetHostLauncher {

inline QString serviceName() {
    return QStringLiteral("example.velt.Velt3Widgets");
}
inline QString objectPath() {
    return QStringLiteral("/example/velt/Velt3Widgets");
}
inline QString executableName() {
    return QStringLiteral("Velt3Widgets");
}

// The reason when the chooser could not be asked for; `folder` holds the host's executable.
std::optional<QString> openChooser(const QDBusConnection& bus, const QString& folder);

} // namespace WidgetHostLauncher
