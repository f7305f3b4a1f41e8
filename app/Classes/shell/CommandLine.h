#pragma once

#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <optional>

// What the program answers on the command line without starting: its usage for --help and
// its version for --version, as command-line tools do; and the hot-key command a start
// hands to the running program (`--hotkey NAME`).
namespace CommandLine {

// Prints the usage, or the version as "Velt3 3.1 (revision)", when `arguments` (those after
// the program's name) ask for one, and answers the exit code; none when the program is to start.
// A hot-key command without a known name is refused with the names there are.
std::optional<int> answer(const QStringList& arguments, QTextStream& out);

QString hotkeyOption();
// The name after the first --hotkey; none without the option.
std::optional<QString> hotkeyName(const QStringList& arguments);

} // namespace CommandLine
