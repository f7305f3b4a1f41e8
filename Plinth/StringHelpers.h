#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

// Text operations shared by screens and exporters. Positions and lengths count
// user-perceived characters (grapheme clusters), never bytes or UTF-16 units.
namespace StringHelpers {

// The text without / \ ? % * | " < and >; nothing takes their place.
QString sanitizedFileNameString(const QString& text);
// Transliterated to ASCII, then only letters and digits kept; empty when nothing remains.
QString asciiSafe(const QString& text);
// `separator` before every character whose position is a positive multiple of `every` (>= 1).
QString separate(const QString& text, int every, const QString& separator);

struct Halves {
    QString firstHalf;
    QString secondHalf;
};
// The first n/2 of the n parts between separators, and the rest, each joined again.
Halves splitInHalf(const QString& text, const QString& separator);
// The first `length` characters followed by `trailing`, or the text unchanged when it is short enough.
QString trunc(const QString& text, int length, const QString& trailing);
// The first character in title case ("ß" gives "Ss"), the rest unchanged.
QString capitalizingFirstLetter(const QString& text);
void capitalizeFirstLetter(QString& text);

// Properties of one character (one grapheme cluster). Digits 0 to 9 are no emoji,
// while "#" and "*", which carry the Emoji property too, are.
bool isEmoji(QStringView character);
bool isNotEmoji(QStringView character);
bool isDigit(QStringView character);

QString removingEmoji(QStringView text);
QString emojis(QStringView text);

} // namespace StringHelpers
