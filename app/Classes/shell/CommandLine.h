#pragma once

#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <optional>

// What the program answers on the command line without starting: its usage for --help and
// its version for --version, as command-line tools do.
namespace CommandLine {

// Prints the usage, or the version as "Velt3 3.1 (revision)", when `arguments` (those after
// the program's name) ask for one, and answers the exit code; none when the program is to start.
std::optional<int> answer(const QStringList& arguments, QTextStream& out);

} // namespace CommandLine
