#pragma once

#include <QtCore/QString>

// The session-bus signal by which the main program tells the widgets that the shared record
// changed, so that every placed widget asks for a new timeline.
namespace WidgetReloadSignal {
inline QString path() {
    return QStringLiteral("/example/velt/Velt3/Widgets");
}
inline QString interface() {
    return QStringLiteral("example.velt.Velt3.Widgets");
}
inline QString name() {
    return QStringLiteral("ReloadAllTimelines");
}
} // namespace WidgetReloadSignal
