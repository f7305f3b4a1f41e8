#include "app/Classes/export/pdf/PDFTimeSheetLayout.h"

#include "app/Classes/export/pdf/NoteHalves.h"
#include "app/Classes/export/pdf/PDFTimeSheetLayoutPage.h"
#include "Plinth/Date.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <map>

using ExportRow = BaseExporter::ExportRow;

namespace {

QString digits(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

void add(PDFTimeSheetLayout::Totals& totals, const ExportRow& row) {
    totals.sum += row.sum;
    totals.duration += row.duration;
    totals.distance += row.distance;
}

} // namespace

PDFTimeSheetLayout::PDFTimeSheetLayout(QString documentTitle, QString documentSubtitle,
                                       BaseExporter::ClusterOption clusterOption, QList<ExportRow> rows,
                                       ExportPDFGrouping grouping, ExportPDFColumns selectedColumns,
                                       bool showTaskSumTable, QString dateRange, QString headerRight,
                                       QString footer, ExportEnvironment environment)
    : PDFBasicLayout(std::move(documentTitle), std::move(documentSubtitle), std::move(headerRight),
                     std::move(footer)),
      m_clusterOption(clusterOption), m_rows(std::move(rows)), m_grouping(grouping),
      m_showTaskSumTable(showTaskSumTable), m_dateRange(std::move(dateRange)),
      m_selectedColumns(adjustedColumns(selectedColumns, grouping, clusterOption, m_rows)),
      m_environment(std::move(environment)) {}

PDFTimeSheetLayout::~PDFTimeSheetLayout() = default;

ExportPDFColumns PDFTimeSheetLayout::adjustedColumns(ExportPDFColumns columns, ExportPDFGrouping grouping,
                                                     BaseExporter::ClusterOption clusterOption,
                                                     const QList<ExportRow>& rows) {
    switch (grouping) {
    case ExportPDFGrouping::projectTime:
        columns.insert({ExportPDFColumns::date});
        columns.remove({ExportPDFColumns::project | ExportPDFColumns::category});
        break;
    case ExportPDFGrouping::projectTasks:
        columns.insert({ExportPDFColumns::date});
        columns.remove({ExportPDFColumns::task | ExportPDFColumns::project | ExportPDFColumns::category});
        break;
    case ExportPDFGrouping::month:
    case ExportPDFGrouping::week:
        columns.insert({ExportPDFColumns::date});
        break;
    case ExportPDFGrouping::day:
        columns.remove({ExportPDFColumns::date | ExportPDFColumns::day});
        break;
    }
    const bool allClustered =
        std::all_of(rows.cbegin(), rows.cend(), [](const ExportRow& row) { return row.clustered; });
    if (clusterOption == BaseExporter::ClusterOption::taskDay || allClustered)
        columns.remove({ExportPDFColumns::time});
    return columns;
}

QList<ExportRow> PDFTimeSheetLayout::makeRenderRows() {
    const QLocale locale;
    const DateCalendar calendar = Date::calendar();
    std::map<QString, QList<ExportRow>> fixedGroups;
    std::map<QString, QList<ExportRow>> groups;
    for (ExportRow row : std::as_const(m_rows)) {
        if (row.type == BaseExporter::RowType::fixed) {
            row.groupID = locale.toLower(row.category + row.project + row.task);
            fixedGroups[row.groupID].append(row);
            continue;
        }
        const DateComponents parts = calendar.components(row.timeStart);
        switch (m_grouping) {
        case ExportPDFGrouping::projectTime:
            row.groupID = QStringLiteral("times");
            break;
        case ExportPDFGrouping::projectTasks:
            row.groupID = locale.toLower(row.category + row.project + row.task + row.subtask);
            break;
        case ExportPDFGrouping::month:
            row.groupID = digits(parts.year, 4) + digits(parts.month, 2);
            break;
        case ExportPDFGrouping::week:
            // The week-based year: the days of one week across New Year share a group, and
            // the same week number of two years does not.
            row.groupID = digits(parts.yearForWeekOfYear, 4) + digits(parts.weekOfYear, 2);
            break;
        case ExportPDFGrouping::day:
            row.groupID = digits(parts.year, 4) + digits(parts.month, 2) + digits(parts.day, 2);
            break;
        }
        groups[row.groupID].append(row);
    }
    QList<ExportRow> result;
    result.reserve(m_rows.size());
    for (const auto& [key, groupRows] : groups) {
        result.append(groupRows);
        if (!m_showTaskSumTable)
            continue;
        QList<ExportRow> sums;
        QHash<QString, qsizetype> sumOfTask;
        for (const ExportRow& row : groupRows) {
            const QString taskKey = row.taskID + row.subtaskID;
            auto found = sumOfTask.constFind(taskKey);
            if (found == sumOfTask.cend()) {
                ExportRow sum;
                sum.isSumRow = true;
                sum.type = BaseExporter::RowType::timed;
                sum.groupID = key;
                sum.category = row.category;
                sum.categoryID = row.categoryID;
                sum.project = row.project;
                sum.projectID = row.projectID;
                sum.task = row.task;
                sum.taskID = row.taskID;
                sum.subtask = row.subtask;
                sum.subtaskID = row.subtaskID;
                found = sumOfTask.insert(taskKey, sums.size());
                sums.append(sum);
            }
            ExportRow& sum = sums[*found];
            sum.duration += row.duration;
            sum.distance += row.distance;
            sum.sum += row.sum;
        }
        if (sums.size() >= 2 && sums.size() < groupRows.size()) {
            std::stable_sort(sums.begin(), sums.end(), [](const ExportRow& a, const ExportRow& b) {
                return a.task + a.subtask < b.task + b.subtask;
            });
            result.append(sums);
        }
    }
    for (const auto& [key, groupRows] : fixedGroups)
        result.append(groupRows);
    return result;
}

PDFTimeSheetLayoutPage& PDFTimeSheetLayout::newPage(PDFGenerator& generator) {
    return static_cast<PDFTimeSheetLayoutPage&>(
        appendPage(std::make_unique<PDFTimeSheetLayoutPage>(generator, *this)));
}

void PDFTimeSheetLayout::place(PDFTimeSheetLayoutPage& page, const ExportRow& row) {
    page.rows().append(row);
    m_pageOfRow.insert(row.id, pages().size() - 1);
}

void PDFTimeSheetLayout::unplaceLast(PDFTimeSheetLayoutPage& page) {
    m_pageOfRow.remove(page.rows().takeLast().id);
}

void PDFTimeSheetLayout::buildPages(PDFGenerator& generator) {
    clearPages();
    m_pageOfRow.clear();
    m_totalsBefore.clear();
    renderRows() = makeRenderRows();
    PDFTimeSheetLayoutPage* page = &newPage(generator);
    bool pageIsFull = false;
    while (!renderRows().isEmpty() && !isCancelled()) {
        if (pageIsFull) {
            page = &newPage(generator);
            pageIsFull = false;
        }
        const ExportRow row = renderRows().takeFirst();
        place(*page, row);
        page->render();
        if (!page->hasOverFlow())
            continue;
        unplaceLast(*page);
        if (!page->rows().isEmpty()) {
            renderRows().prepend(row);
            pageIsFull = true;
        } else if (!fitsWithoutNotes(*page, row) || !splitNotes(row)) {
            // Nothing left to cut, or no room even for the row without its notes: the row
            // stands alone on its page, past the bottom edge, and the rows after it go on.
            place(*page, row);
            pageIsFull = true;
        }
    }
}

bool PDFTimeSheetLayout::fitsWithoutNotes(PDFTimeSheetLayoutPage& page, const ExportRow& row) {
    ExportRow bare = row;
    bare.notes.clear();
    // The bare row shares the row's identifier: its table row must be made anew, both ways.
    m_recordRows.remove(row.id);
    place(page, bare);
    page.render();
    const bool fits = !page.hasOverFlow();
    unplaceLast(page);
    m_recordRows.remove(row.id);
    return fits;
}

bool PDFTimeSheetLayout::splitNotes(const ExportRow& row) {
    const std::optional<StringHelpers::Halves> halves = noteHalves(row.notes.join(QStringLiteral(", ")));
    if (!halves)
        return false;
    QList<ExportRow> front;
    // The row comes back without its notes under the same identifier.
    m_recordRows.remove(row.id);
    if (!row.isNoteSplitRow) {
        ExportRow withoutNotes = row;
        withoutNotes.notes.clear();
        front.append(withoutNotes);
    }
    for (const QString& half : {halves->firstHalf, halves->secondHalf}) {
        ExportRow split;
        split.isNoteSplitRow = true;
        split.type = row.type;
        split.groupID = row.groupID;
        split.clustered = row.clustered;
        split.notes = QStringList{half};
        front.append(split);
    }
    renderRows() = front + renderRows();
    return true;
}

PDFTimeSheetLayoutPage& PDFTimeSheetLayout::timeSheetPage(size_t index) const {
    return static_cast<PDFTimeSheetLayoutPage&>(*pages()[index]);
}

const PDFTimeSheetLayout::PageTotals& PDFTimeSheetLayout::totalsBefore(size_t pageIndex) const {
    if (m_totalsBefore.empty())
        m_totalsBefore.push_back({});
    while (m_totalsBefore.size() <= pageIndex) {
        PageTotals next = m_totalsBefore.back();
        for (const ExportRow& row : timeSheetPage(m_totalsBefore.size() - 1).rows()) {
            if (row.isSumRow)
                continue;
            add(next.all, row);
            add(next.groups[row.groupID], row);
        }
        m_totalsBefore.push_back(std::move(next));
    }
    return m_totalsBefore[pageIndex];
}

PDFTimeSheetLayout::Totals PDFTimeSheetLayout::runningTotals(const ExportRow* through) const {
    if (pages().empty())
        return {};
    const auto found =
        through && !through->isSumRow ? m_pageOfRow.constFind(through->id) : m_pageOfRow.cend();
    const size_t pageIndex = found != m_pageOfRow.cend() ? *found : pages().size() - 1;
    const PageTotals& before = totalsBefore(pageIndex);
    Totals totals = through ? before.groups.value(through->groupID) : before.all;
    for (const ExportRow& row : timeSheetPage(pageIndex).rows()) {
        if (row.isSumRow)
            continue;
        if (!through || row.groupID == through->groupID)
            add(totals, row);
        if (through && row.id == through->id)
            break;
    }
    return totals;
}

const ExportRow* PDFTimeSheetLayout::rowBefore(const PDFTimeSheetLayoutPage& page) const {
    for (qsizetype i = indexOf(&page) - 1; i >= 0; --i) {
        const QList<ExportRow>& rows = timeSheetPage(size_t(i)).rows();
        if (!rows.isEmpty())
            return &rows.last();
    }
    return nullptr;
}

const ExportRow* PDFTimeSheetLayout::rowAfter(const PDFTimeSheetLayoutPage& page) const {
    for (size_t i = size_t(indexOf(&page)) + 1; i < pages().size(); ++i) {
        const QList<ExportRow>& rows = timeSheetPage(i).rows();
        if (!rows.isEmpty())
            return &rows.first();
    }
    return renderRows().isEmpty() ? nullptr : &renderRows().first();
}

const PDFTable::Row& PDFTimeSheetLayout::recordRow(const ExportRow& row, const PDFTimeSheetLayoutPage& page) {
    auto found = m_recordRows.constFind(row.id);
    if (found == m_recordRows.cend())
        found = m_recordRows.insert(row.id, page.recordRow(row));
    return *found;
}
