#pragma once

#include <QtCore/QtGlobal>

// A colour as device RGB components from 0 to 1, with the program's stored form 0xRRGGBB
// (red in bits 16 to 23, green in 8 to 15, blue in 0 to 7).
struct RGBColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static RGBColor fromHex(quint32 hexValue, double alpha = 1.0) {
        return {double((hexValue >> 16) & 0xFF) / 255.0, double((hexValue >> 8) & 0xFF) / 255.0,
                double(hexValue & 0xFF) / 255.0, alpha};
    }
    // Each component times 255, truncated.
    quint32 hexColor() const {
        return (quint32(red * 255.0) << 16) | (quint32(green * 255.0) << 8) | quint32(blue * 255.0);
    }
    // Each component becomes own × (1 − amount) + other × amount.
    RGBColor mixedWith(const RGBColor& other, double amount) const {
        auto mix = [amount](double own, double theirs) { return own * (1 - amount) + theirs * amount; };
        return {mix(red, other.red), mix(green, other.green), mix(blue, other.blue), mix(alpha, other.alpha)};
    }

    bool operator==(const RGBColor& other) const = default;
};
