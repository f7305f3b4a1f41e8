#pragma once

#include "app/Classes/export/pdf/PDFBasicLayoutPage.h"
#include "app/Classes/export/pdf/PDFTable.h"

class PDFWorksheetLayout;

// One work-sheet page: the member's name, the period, the column titles, a line per day
// or absence and the sum lines, below the header text and above the footer.
class PDFWorksheetLayoutPage : public PDFBasicLayoutPage {
public:
    PDFWorksheetLayoutPage(PDFGenerator& generator, PDFWorksheetLayout& layout, bool includeNotes);
    ~PDFWorksheetLayoutPage() override;

    PDFTable& table() { return m_table; }

    void render() override;

    QList<PDFTable::Row> titleRows() const;
    QList<PDFTable::RowData> headerCells() const;
    QList<PDFTable::RowData> dayCells(const BaseExporter::ExportRow& row) const;
    PDFTable::Row sumCells(const BaseExporter::ExportRow& row) const;
    QString durationText(const BaseExporter::ExportRow& row) const;

private:
    PDFTable m_table;
    PDFWorksheetLayout& m_workSheetLayout;
    bool m_includeNotes;
};
