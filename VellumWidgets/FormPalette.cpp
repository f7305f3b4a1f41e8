#include "VellumWidgets/FormPalette.h"

QPalette FormPalette::forContent(const QPalette& surroundings) {
    QPalette palette;
    if (!isDark(surroundings))
        return palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, surroundings.color(group, QPalette::Window).lighter(150));
    return palette;
}

bool FormPalette::isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}
