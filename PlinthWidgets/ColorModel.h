#pragma once

#include <QtCore/QList>
#include <QtGui/QColor>

#include <optional>

// A palette of colour integers that maps list positions to colours and back.
class ColorModel {
public:
    explicit ColorModel(QList<quint32> colors) : m_colors(std::move(colors)) {}

    const QList<quint32>& colors() const { return m_colors; }
    // The entry at `index` modulo the palette's size, with alpha 1; the palette must not be empty.
    QColor colorForIndex(int index) const;
    // The first entry whose integer differs from `color` by less than 10, compared as plain numbers.
    std::optional<int> colorIndexForColor(quint32 color) const;

private:
    QList<quint32> m_colors;
};
