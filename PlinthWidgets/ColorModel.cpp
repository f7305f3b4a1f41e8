#include "PlinthWidgets/ColorModel.h"

#include "PlinthWidgets/Color.h"

#include <cstdlib>

QColor ColorModel::colorForIndex(int index) const {
    if (m_colors.isEmpty())
        return {};
    const qsizetype size = m_colors.size();
    return Color::fromHexValue(m_colors.at(((index % size) + size) % size), 1.0);
}

std::optional<int> ColorModel::colorIndexForColor(quint32 color) const {
    for (int i = 0; i < m_colors.size(); ++i) {
        if (std::llabs(qint64(m_colors.at(i)) - qint64(color)) < 10)
            return i;
    }
    return std::nullopt;
}
