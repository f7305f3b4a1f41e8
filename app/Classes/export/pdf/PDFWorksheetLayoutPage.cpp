#include "app/Classes/export/pdf/PDFWorksheetLayoutPage.h"

#include "app/Classes/export/pdf/PDFWorksheetLayout.h"
#include "app/Classes/settings/DateFormatter.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"
#include "Plinth/StringHelpers.h"

using ExportRow = BaseExporter::ExportRow;
using RowType = PDFTable::Row::RowType;

namespace {

PDFTable::RowData cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft, bool multiline = false) {
    return {text, alignment, multiline, 0, nullptr};
}

} // namespace

PDFWorksheetLayoutPage::PDFWorksheetLayoutPage(PDFGenerator& generator, PDFWorksheetLayout& layout,
                                               bool includeNotes)
    : PDFBasicLayoutPage(generator, layout), m_table(generator, 0, TextVerticalAlignment::top),
      m_workSheetLayout(layout), m_includeNotes(includeNotes) {}

PDFWorksheetLayoutPage::~PDFWorksheetLayoutPage() = default;

void PDFWorksheetLayoutPage::render() {
    const QRectF content = generator().contentArea();
    const QRectF headerRect = drawText(m_workSheetLayout.headerRight(), PDFGenerator::Font::small,
                                       Qt::AlignRight, TextVerticalAlignment::top, Qt::black, true,
                                       QPointF(content.right(), content.top()), content.width() / 2);
    const QRectF footerRect = drawFooter(m_workSheetLayout.footer());
    QList<PDFTable::Row>& tableRows = m_table.rows();
    tableRows = titleRows();
    tableRows.append({headerCells(), RowType::header});
    for (const ExportRow& row : rows())
        tableRows.append(row.isSumRow ? sumCells(row) : PDFTable::Row{dayCells(row), RowType::row});
    m_table.setDrawableArea(QRectF(content.x(), headerRect.bottom(), content.width(),
                                   content.height() - (headerRect.height() + footerRect.height())));
    m_table.computeColumnWidths();
    m_table.setCurrentRowPosition(m_table.drawableArea().topLeft());
    for (const PDFTable::Row& tableRow : std::as_const(tableRows))
        m_table.layoutRow(tableRow);
    setHasOverFlow(m_table.overflows());
}

QList<PDFTable::Row> PDFWorksheetLayoutPage::titleRows() const {
    QString name;
    if (rows().isEmpty() || rows().first().usernames.isEmpty())
        name = localized(QStringLiteral("ExportPDFWorksheetTitle"));
    else if (rows().first().usernames.size() != rows().first().userIDs.size())
        name = localized(QStringLiteral("TimeRecordsDeletedUserName"));
    else
        name = rows().first().usernames.first();
    const ExportEnvironment& environment = m_workSheetLayout.environment();
    const QString period = m_workSheetLayout.dateText(environment.date, m_workSheetLayout.startDate()) +
                           QStringLiteral(" - ") +
                           m_workSheetLayout.dateText(environment.date, m_workSheetLayout.endDate());
    return {{{cell(name)}, RowType::headline},
            {{cell(period)}, RowType::strongRow},
            PDFTable::Row::empty,
            PDFTable::Row::empty};
}

QList<PDFTable::RowData> PDFWorksheetLayoutPage::headerCells() const {
    QList<PDFTable::RowData> cells{
        cell(localized(QStringLiteral("ExportPDFWorksheetColumnDate"))),
        cell(localized(QStringLiteral("ExportPDFWorksheetColumnStart"))),
        cell(localized(QStringLiteral("ExportPDFWorksheetColumnEnd"))),
        cell(localized(QStringLiteral("ExportPDFWorksheetColumnDuration")), Qt::AlignRight)};
    if (m_includeNotes)
        cells.append(cell(localized(QStringLiteral("ExportPDFWorksheetColumnNotes")), Qt::AlignLeft, true));
    return cells;
}

QList<PDFTable::RowData> PDFWorksheetLayoutPage::dayCells(const ExportRow& row) const {
    const ExportEnvironment& environment = m_workSheetLayout.environment();
    const QString notes =
        StringHelpers::trunc(row.notes.join(QStringLiteral(", ")), 500, QStringLiteral("…"));
    if (row.isNoteSplitRow) {
        // A part of a note too long for one page: the note column alone.
        QList<PDFTable::RowData> cells{cell(QString()), cell(QString()), cell(QString()), cell(QString())};
        cells.append(cell(notes, Qt::AlignLeft, true));
        return cells;
    }
    QList<PDFTable::RowData> cells;
    if (row.type == BaseExporter::RowType::nonworking) {
        const QString date = Date::isSameDayDate(row.timeStart, row.timeEnd)
                                 ? m_workSheetLayout.dateText(environment.date, row.timeStart)
                                 : m_workSheetLayout.dateText(environment.date, row.timeStart) +
                                       QStringLiteral(" - ") +
                                       m_workSheetLayout.dateText(environment.date, row.timeEnd);
        cells = {cell(date), cell(QString()), cell(row.task)};
    } else {
        cells = {cell(m_workSheetLayout.dateText(environment.date, row.timeStart)),
                 cell(m_workSheetLayout.dateText(environment.time, row.timeStart)),
                 cell(m_workSheetLayout.dateText(environment.time, row.timeEnd))};
    }
    cells.append(cell(durationText(row), Qt::AlignRight));
    if (m_includeNotes)
        cells.append(cell(notes, Qt::AlignLeft, true));
    return cells;
}

PDFTable::Row PDFWorksheetLayoutPage::sumCells(const ExportRow& row) const {
    QList<PDFTable::RowData> cells{cell(QString()), cell(QString()), cell(row.task),
                                   cell(durationText(row), Qt::AlignRight)};
    if (m_includeNotes)
        cells.append(cell(QString(), Qt::AlignLeft, true));
    RowType type = RowType::footer;
    const qsizetype index = rows().indexOf(row);
    if (index > 0 && rows()[index - 1].isSumRow)
        type = RowType::strongRow;
    return {cells, type};
}

QString PDFWorksheetLayoutPage::durationText(const ExportRow& row) const {
    const ExportEnvironment& environment = m_workSheetLayout.environment();
    if (row.type == BaseExporter::RowType::nonworking &&
        row.nonWorkingSubType != NonWorkingRecord::Subtype::overtimeCompensation)
        return environment.percentage.string(row.days).value_or(QString()) + QLatin1Char(' ') +
               (row.days == 1.0 ? localized(QStringLiteral("DaySingle")) : localized(QStringLiteral("Days")));
    return environment.duration.stringFrom(row.duration, true);
}
