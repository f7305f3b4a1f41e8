#include "app/Classes/export/pdf/PDFTable.h"

#include <algorithm>
#include <numeric>

const PDFTable::Row PDFTable::Row::empty{};

PDFTable::PDFTable(PDFGenerator& generator, double verticalCellGap, TextVerticalAlignment verticalAlignment)
    : m_generator(generator), m_verticalCellGap(verticalCellGap), m_verticalAlignment(verticalAlignment) {}

PDFGenerator::Font PDFTable::font(Row::RowType type) {
    switch (type) {
    case Row::RowType::row:
        return PDFGenerator::Font::regular;
    case Row::RowType::headline:
        return PDFGenerator::Font::header;
    case Row::RowType::header:
    case Row::RowType::strongRow:
    case Row::RowType::footer:
        break;
    }
    return PDFGenerator::Font::strong;
}

void PDFTable::computeColumnWidths() {
    m_columnWidths.clear();
    QList<bool> multiline;
    const double measureWidth = m_drawableArea.width() * 0.3;
    for (const Row& row : std::as_const(m_rows)) {
        if (row.type == Row::RowType::headline)
            continue;
        for (qsizetype i = 0; i < row.rowData.size(); ++i) {
            const RowData& cell = row.rowData[i];
            const QSizeF size =
                m_generator.sizeForText(cell.text, font(row.type), measureWidth, cell.isMultiline);
            while (m_columnWidths.size() <= i) {
                m_columnWidths.append(0);
                multiline.append(false);
            }
            if (cell.isMultiline)
                multiline[i] = true;
            m_columnWidths[i] = std::max(m_columnWidths[i], cell.horizontalSpacing + size.width());
        }
    }
    const qsizetype count = m_columnWidths.size();
    if (count == 0)
        return;
    const double available = m_drawableArea.width() - m_generator.columnSpacing() * double(count - 1);
    const double remaining = available - std::accumulate(m_columnWidths.cbegin(), m_columnWidths.cend(), 0.0);
    if (remaining > 0) {
        for (double& width : m_columnWidths)
            width += remaining / double(count);
        return;
    }
    const bool anyMultiline = std::find(multiline.cbegin(), multiline.cend(), true) != multiline.cend();
    const qsizetype shrinkable =
        anyMultiline ? std::count(multiline.cbegin(), multiline.cend(), true) : count;
    for (qsizetype i = 0; i < count; ++i) {
        if (!anyMultiline || multiline[i])
            m_columnWidths[i] =
                std::max(minimumColumnWidth, m_columnWidths[i] + remaining / double(shrinkable));
    }
    const double excess = std::accumulate(m_columnWidths.cbegin(), m_columnWidths.cend(), 0.0) - available;
    if (excess > 0) {
        for (double& width : m_columnWidths)
            width = std::max(minimumColumnWidth, width - excess / double(count));
    }
}

void PDFTable::layoutRow(const QList<RowData>& allCells, Row::RowType type) {
    const PDFGenerator::Font rowFont = font(type);
    const qsizetype columns = m_columnWidths.size();
    // A row with more cells than the table has columns keeps the cells that have one; a
    // single cell spans the whole width.
    const QList<RowData> cells = allCells.size() > 1 && allCells.size() > columns
                                     ? allCells.first(std::max<qsizetype>(columns, 1))
                                     : allCells;
    const qsizetype count = cells.size();
    const double fullWidth = m_drawableArea.width();
    QList<double> widths(count, 0.0);
    if (count == 1) {
        widths[0] = fullWidth;
    } else {
        for (qsizetype i = 0; i < count; ++i)
            widths[i] = m_columnWidths[i];
    }
    double height = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const RowData& cell = cells[i];
        height = std::max(
            height,
            m_generator.sizeForText(cell.text, rowFont, widths[i] - cell.horizontalSpacing, cell.isMultiline)
                .height());
    }
    // Drawing: a short row's first cell spans the columns the row has no cells for.
    if (count > 0 && columns > count) {
        const qsizetype spanned = columns - count + 1;
        double first = m_columnWidths[0];
        for (qsizetype c = 1; c < spanned; ++c)
            first += m_columnWidths[c] + m_generator.columnSpacing();
        widths[0] = first;
        for (qsizetype i = 1; i < count; ++i)
            widths[i] = m_columnWidths[i + columns - count];
    }
    const double x0 = m_currentRowPosition.x();
    const double y0 = m_currentRowPosition.y();
    const bool drawing = m_generator.pdfContext() != nullptr;
    double x = x0;
    for (qsizetype i = 0; i < count; ++i) {
        const RowData& cell = cells[i];
        const double cellWidth = std::min(widths[i], fullWidth);
        const double textWidth = cellWidth - cell.horizontalSpacing;
        double anchorX = x + cell.horizontalSpacing;
        if (cell.alignment & Qt::AlignHCenter)
            anchorX = x + cellWidth / 2;
        else if (cell.alignment & Qt::AlignRight)
            anchorX = x + textWidth;
        double anchorY = y0 + m_verticalCellGap / 2;
        if (m_verticalAlignment == TextVerticalAlignment::bottom)
            anchorY += height;
        else if (m_verticalAlignment == TextVerticalAlignment::center)
            anchorY += height / 2;
        if (drawing)
            m_generator.drawText(QPointF(anchorX, anchorY), cell.text, rowFont, cell.alignment,
                                 m_verticalAlignment, textWidth, m_generator.textColor(), cell.isMultiline);
        if (cell.additionalDrawHandler) {
            const double marginX = (cell.alignment & Qt::AlignRight) ? x + textWidth : x;
            cell.additionalDrawHandler(
                m_generator, QRectF(marginX, y0, cell.horizontalSpacing, height + m_verticalCellGap));
        }
        x += cellWidth + m_generator.columnSpacing();
    }
    const double left = m_drawableArea.x();
    const double right = left + fullWidth;
    if (type == Row::RowType::header) {
        const double y = y0 + height + m_generator.rowSpacing() / 2 + m_verticalCellGap / 2;
        m_generator.drawLine(QPointF(left, y), QPointF(right, y), Qt::black, 1.0);
    } else if (type == Row::RowType::footer) {
        const double y = y0 - m_generator.rowSpacing() / 2 + m_verticalCellGap / 2;
        m_generator.drawLine(QPointF(left, y), QPointF(right, y), Qt::black, 1.0);
    }
    m_currentRowPosition = QPointF(left, y0 + height + m_generator.rowSpacing() + m_verticalCellGap);
}

bool PDFTable::overflows() const {
    return m_currentRowPosition.y() - m_drawableArea.y() > m_drawableArea.height();
}
