#pragma once

#include "Plinth/RGBColor.h"

// The palette of categories and projects, in order.
inline constexpr quint32 kPaletteColors[] = {0xF58C6E, 0xFFBB5C, 0x9DD257, 0x00CA8F,
                                             0x00BFF9, 0x4465F9, 0x9D86F7, 0xE80C7A};
