#include "app/Classes/charts/ChartFont.h"

#include <algorithm>
#include <cmath>

namespace Charts {

QFont standardFont(double size, QFont::Weight weight) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(weight);
    return font;
}

} // namespace Charts
