#pragma once

#include "Plinth/StringHelpers.h"

#include <optional>

// Two shorter halves of a note too tall for an empty page: cut at the middle blank, else at
// the middle line break, else between the middle characters, so that halving again always
// ends. None for a note of fewer than two characters.
std::optional<StringHelpers::Halves> noteHalves(const QString& text);
