#pragma once

#include <QtCore/QString>

#include <optional>

// The range of each stored number that callers outside the program may write (scripts on the
// bus, intents): finite, within what the field holds and every screen and total shows, and
// whole where the field counts. One bound per field, whichever way the number comes in.
namespace FieldBounds {

struct Bound {
    double lowest = 0;
    double highest = 0;
    bool whole = false;
};

// None for an attribute that takes no number from outside.
std::optional<Bound> of(const QString& attribute);
// Empty when `value` fits the attribute, else why not, naming the value as the caller calls it.
QString check(const QString& attribute, double value, const QString& name);

} // namespace FieldBounds
