#pragma once

#include <QtCore/QString>

#include <optional>

// Identifiers inside object paths: letters and digits stay, every other UTF-8 byte becomes
// "_" and two upper-case hex digits, so any identifier fits the bus's path rules and comes
// back unchanged.
namespace ScriptingPath {
QString escape(const QString& identifier);
// None for a broken escape, a lower-case or needless one, or bytes that are not UTF-8.
std::optional<QString> unescape(const QString& element);
} // namespace ScriptingPath
