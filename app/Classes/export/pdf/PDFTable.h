#pragma once

#include "app/Classes/export/pdf/PDFGenerator.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <functional>

// A table of text rows on one page: column widths from the rows' texts, row heights by
// measuring, cells drawn with their alignment and inner margin, rules under header rows and
// over footer rows, and a running position from which the page learns whether it overflows.
class PDFTable {
public:
    struct RowData {
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool isMultiline = false;
        // The cell's inner margin: left of the text, right of it for right alignment.
        double horizontalSpacing = 0;
        // Extra drawing in the margin, with or without a painter.
        std::function<void(PDFGenerator&, const QRectF&)> additionalDrawHandler;
    };
    struct Row {
        enum class RowType { header = 0, row = 1, strongRow = 2, footer = 3, headline = 4 };

        QList<RowData> rowData;
        RowType type = RowType::row;

        // No cells: a blank line of the row spacing alone.
        static const Row empty;
    };

    PDFTable(PDFGenerator& generator, double verticalCellGap, TextVerticalAlignment verticalAlignment);

    static PDFGenerator::Font font(Row::RowType type);

    QList<Row>& rows() { return m_rows; }
    const QRectF& drawableArea() const { return m_drawableArea; }
    void setDrawableArea(const QRectF& area) { m_drawableArea = area; }
    const QList<double>& columnWidths() const { return m_columnWidths; }
    const QPointF& currentRowPosition() const { return m_currentRowPosition; }
    void setCurrentRowPosition(const QPointF& position) { m_currentRowPosition = position; }

    // From `rows` and the drawable area. Spare width is shared equally; a table too wide
    // shrinks its multi-line columns (all columns when none is), none below 10 points.
    void computeColumnWidths();
    // Measures the row at the current position, draws it when the generator writes, and
    // moves the position to the next row. Cells beyond the columns are left out.
    void layoutRow(const QList<RowData>& cells, Row::RowType type);
    void layoutRow(const Row& row) { layoutRow(row.rowData, row.type); }
    // The height used so far is more than the drawable area's (exactly full still fits).
    bool overflows() const;

    static constexpr double minimumColumnWidth = 10.0;

private:
    PDFGenerator& m_generator;
    double m_verticalCellGap;
    TextVerticalAlignment m_verticalAlignment;
    QList<Row> m_rows;
    QRectF m_drawableArea;
    QList<double> m_columnWidths;
    QPointF m_currentRowPosition;
};
