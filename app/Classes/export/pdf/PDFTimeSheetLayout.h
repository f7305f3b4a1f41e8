#pragma once

#include "app/Classes/export/ExportEnvironment.h"
#include "app/Classes/export/ExportTypes.h"
#include "app/Classes/export/pdf/PDFBasicLayout.h"
#include "app/Classes/export/pdf/PDFTable.h"

#include <QtCore/QHash>

#include <vector>

class PDFTimeSheetLayoutPage;

// One time-sheet document: its columns, its rows ordered into groups with optional task
// sums, the pages they are cut into, and the running totals the pages print.
class PDFTimeSheetLayout : public PDFBasicLayout {
public:
    struct Totals {
        double sum = 0;
        double duration = 0;
        double distance = 0;
    };

    PDFTimeSheetLayout(QString documentTitle, QString documentSubtitle,
                       BaseExporter::ClusterOption clusterOption, QList<BaseExporter::ExportRow> rows,
                       ExportPDFGrouping grouping, ExportPDFColumns selectedColumns, bool showTaskSumTable,
                       QString dateRange, QString headerRight, QString footer, ExportEnvironment environment);
    ~PDFTimeSheetLayout() override;

    // The chosen columns fitted to the grouping and the clustering.
    static ExportPDFColumns adjustedColumns(ExportPDFColumns columns, ExportPDFGrouping grouping,
                                            BaseExporter::ClusterOption clusterOption,
                                            const QList<BaseExporter::ExportRow>& rows);

    BaseExporter::ClusterOption clusterOption() const { return m_clusterOption; }
    const QList<BaseExporter::ExportRow>& rows() const { return m_rows; }
    ExportPDFGrouping grouping() const { return m_grouping; }
    bool showTaskSumTable() const { return m_showTaskSumTable; }
    const QString& dateRange() const { return m_dateRange; }
    ExportPDFColumns selectedColumns() const { return m_selectedColumns; }
    double grandTotalSum() const { return m_grandTotalSum; }
    void setGrandTotalSum(double sum) { m_grandTotalSum = sum; }
    double grandTotalDuration() const { return m_grandTotalDuration; }
    void setGrandTotalDuration(double duration) { m_grandTotalDuration = duration; }
    const ExportEnvironment& environment() const { return m_environment; }

    // The rows in print order: groups by key, each followed by its task sums, fixed-rate
    // groups last; every row's group key written into its groupID.
    QList<BaseExporter::ExportRow> makeRenderRows();
    void buildPages(PDFGenerator& generator) override;

    // Totals over the rows placed on pages so far (task sums never count): with a placed
    // record row, its group's up to and including it; with any other row, its group's; with
    // none, the document's.
    Totals runningTotals(const BaseExporter::ExportRow* through) const;
    double runningSum(const BaseExporter::ExportRow* through) const { return runningTotals(through).sum; }
    double runningDuration(const BaseExporter::ExportRow* through) const {
        return runningTotals(through).duration;
    }
    double runningDistance(const BaseExporter::ExportRow* through) const {
        return runningTotals(through).distance;
    }

    // The placed row before the first row of `page`, and the row after its last row (placed
    // later or still waiting); none at the document's ends.
    const BaseExporter::ExportRow* rowBefore(const PDFTimeSheetLayoutPage& page) const;
    const BaseExporter::ExportRow* rowAfter(const PDFTimeSheetLayoutPage& page) const;
    // A record's table row, made once: the row and the options never change.
    const PDFTable::Row& recordRow(const BaseExporter::ExportRow& row, const PDFTimeSheetLayoutPage& page);

private:
    struct PageTotals {
        Totals all;
        QHash<QString, Totals> groups;
    };
    PDFTimeSheetLayoutPage& newPage(PDFGenerator& generator);
    void place(PDFTimeSheetLayoutPage& page, const BaseExporter::ExportRow& row);
    void unplaceLast(PDFTimeSheetLayoutPage& page);
    // Whether the row would fit the empty page without its notes: only then can its notes
    // be cut into pieces that fit.
    bool fitsWithoutNotes(PDFTimeSheetLayoutPage& page, const BaseExporter::ExportRow& row);
    // Puts the row's halves back in front of the rows to place; false when it cannot be cut.
    bool splitNotes(const BaseExporter::ExportRow& row);
    const PageTotals& totalsBefore(size_t pageIndex) const;
    PDFTimeSheetLayoutPage& timeSheetPage(size_t index) const;

    BaseExporter::ClusterOption m_clusterOption;
    QList<BaseExporter::ExportRow> m_rows;
    ExportPDFGrouping m_grouping;
    bool m_showTaskSumTable;
    QString m_dateRange;
    ExportPDFColumns m_selectedColumns;
    double m_grandTotalSum = 0;
    double m_grandTotalDuration = 0;
    ExportEnvironment m_environment;
    // Where each placed row lies, and the totals of all pages before each page: pages are
    // only ever added to at the end, so those before the last one are final.
    QHash<QString, size_t> m_pageOfRow;
    mutable std::vector<PageTotals> m_totalsBefore;
    QHash<QString, PDFTable::Row> m_recordRows;
};
