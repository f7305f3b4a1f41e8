#pragma once

#include "app/Classes/export/pdf/PDFBasicLayoutPage.h"
#include "app/Classes/export/pdf/PDFTable.h"

class PDFTimeSheetLayout;

// One time-sheet page: a headline, a blank line and column titles for every group that
// starts on it, one row per record, the task sums, a total after each group's last row;
// around the table the title block, the header text, the footer and, on the last page, the
// total line.
class PDFTimeSheetLayoutPage : public PDFBasicLayoutPage {
public:
    PDFTimeSheetLayoutPage(PDFGenerator& generator, PDFTimeSheetLayout& layout);
    ~PDFTimeSheetLayoutPage() override;

    PDFTable& table() { return m_table; }
    PDFTimeSheetLayout& timeSheetLayout() const { return m_timeSheetLayout; }

    void render() override;

    QString groupHeadline(const BaseExporter::ExportRow& row) const;
    PDFTable::Row recordRow(const BaseExporter::ExportRow& row) const;
    PDFTable::Row totalRow(double duration, double sum, double distance, PDFTable::Row::RowType rowType,
                           BaseExporter::RowType recordType, const QString& category, const QString& project,
                           const QString& task, const QString& subtask) const;
    PDFTable::Row columnHeaderRow(BaseExporter::RowType recordType) const;
    // The header, footer, title block and totals; sets the table's drawable area.
    void drawPageFrame();

    // The layout's columns as a record of the type shows them.
    ExportPDFColumns columns(BaseExporter::RowType recordType) const;

private:
    PDFTable::Row groupTotalRow(const BaseExporter::ExportRow& last) const;

    PDFTable m_table;
    PDFTimeSheetLayout& m_timeSheetLayout;
};
