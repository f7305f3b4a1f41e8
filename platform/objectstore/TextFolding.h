#pragma once

#include <QtCore/QString>

// The folded form of a text for case- and diacritic-insensitive comparisons.
namespace TextFolding {

enum Option { caseInsensitive = 1, diacriticInsensitive = 2 };

QString fold(const QString& text, int options);

} // namespace TextFolding
