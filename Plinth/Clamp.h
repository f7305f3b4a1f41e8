#pragma once

#include <concepts>

// The value held inside [minimum, maximum]. When minimum exceeds maximum the result is
// maximum; a floating-point value that is not a number comes back unchanged.
template <std::integral T> constexpr T clamp(T value, T minimum, T maximum) {
    const T atLeast = value > minimum ? value : minimum;
    return atLeast < maximum ? atLeast : maximum;
}

template <std::floating_point T> constexpr T clamp(T value, T minimum, T maximum) {
    const T atLeast = value <= minimum ? minimum : value;
    return atLeast > maximum ? maximum : atLeast;
}
