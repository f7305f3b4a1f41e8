#pragma once

#include <QtCore/QString>

// The identifiers of the program's executables, which each owns as its name on the
// session bus, and of the store they share.
namespace BundleIdentifiers {

inline QString mainApp() {
    return QStringLiteral("example.velt.Velt3-macOS");
}
inline QString loginItem() {
    return QStringLiteral("K9W2M7Q4XD.example.velt.Velt3LoginItem");
}
inline QString helper() {
    return QStringLiteral("example.velt.Velt3-MenubarHelper");
}
inline QString groupStorage() {
    return QStringLiteral("K9W2M7Q4XD.example.velt");
}

} // namespace BundleIdentifiers
