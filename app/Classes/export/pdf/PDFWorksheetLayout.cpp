#include "app/Classes/export/pdf/PDFWorksheetLayout.h"

#include "app/Classes/export/pdf/NoteHalves.h"
#include "app/Classes/export/pdf/PDFWorksheetLayoutPage.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/WorkingTimesModel.h"
#include "platform/objectstore/ObjectContext.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <map>

using ExportRow = BaseExporter::ExportRow;

const QString PDFWorksheetLayout::workingSumKey = QStringLiteral("AAAAAAaaaaaa1");
const QString PDFWorksheetLayout::expectedSumKey = QStringLiteral("ZZZzzzz2");
const QString PDFWorksheetLayout::differenceSumKey = QStringLiteral("ZZZzzzz3");

namespace {

QString dayKey(const QDateTime& date) {
    const DateComponents parts = Date::calendar().components(date);
    return QString::number(parts.year).rightJustified(4, QLatin1Char('0')) +
           QString::number(parts.month).rightJustified(2, QLatin1Char('0')) +
           QString::number(parts.day).rightJustified(2, QLatin1Char('0'));
}

// Sort keys compare by Unicode scalar values of their composed form.
struct ScalarOrder {
    bool operator()(const QString& a, const QString& b) const {
        return a.normalized(QString::NormalizationForm_C).toUcs4() <
               b.normalized(QString::NormalizationForm_C).toUcs4();
    }
};

} // namespace

PDFWorksheetLayout::PDFWorksheetLayout(DataModel& model, QDateTime startDate, QDateTime endDate,
                                       QString documentTitle, QString documentSubtitle, QList<ExportRow> rows,
                                       bool includeNotes, bool includeOvertime, QString headerRight,
                                       QString footer, ExportEnvironment environment)
    : PDFBasicLayout(std::move(documentTitle), std::move(documentSubtitle), std::move(headerRight),
                     std::move(footer)),
      m_model(model), m_startDate(std::move(startDate)), m_endDate(std::move(endDate)),
      m_rows(std::move(rows)), m_includeNotes(includeNotes), m_includeOvertime(includeOvertime),
      m_environment(std::move(environment)) {}

PDFWorksheetLayout::~PDFWorksheetLayout() = default;

QList<ExportRow> PDFWorksheetLayout::mergeRowsPerDay(const QList<ExportRow>& rows) const {
    QStringList order;
    QHash<QString, ExportRow> merged;
    for (const ExportRow& row : rows) {
        QString key = row.groupID + QLatin1Char('_') + dayKey(row.timeStart);
        if (row.type == BaseExporter::RowType::nonworking)
            key += QLatin1Char('_') + row.taskID + QLatin1Char('_') +
                   QString::number(int(row.nonWorkingSubType)) + QLatin1Char('_') + row.task;
        auto found = merged.find(key);
        if (found == merged.end()) {
            ExportRow first = row;
            first.timeStart = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
            first.timeEnd = QDateTime(QDate(1, 1, 1), QTime(0, 0));
            first.notes.clear();
            first.duration = 0;
            first.days = 0;
            found = merged.insert(key, first);
            order.append(key);
        }
        ExportRow& line = *found;
        line.timeStart = std::min(line.timeStart, row.timeStart);
        line.timeEnd = std::max(line.timeEnd, row.timeEnd);
        line.notes += row.notes;
        line.days += row.days;
        line.duration += row.duration;
    }
    QList<ExportRow> result;
    result.reserve(order.size());
    for (const QString& key : std::as_const(order))
        result.append(merged.value(key));
    return result;
}

double PDFWorksheetLayout::expectedTime(const QString& userID) const {
    QList<TeamMember> entries;
    for (const TeamMember& member : m_environment.members) {
        if (NonWorkingRecord::memberKey(member) == userID)
            entries.append(member);
    }
    double expected = 0;
    ObjectContext* context = m_model.backgroundContext();
    if (!context)
        return 0;
    // Every calendar day of the period counts once.
    context->performAndWait(
        [&] { expected = WorkingTimesModel(m_model).expectedWorkingTime(m_startDate, m_endDate, entries); });
    return expected;
}

QList<ExportRow> PDFWorksheetLayout::makeRenderRows(const QList<ExportRow>& merged) const {
    QStringList members;
    QHash<QString, QList<ExportRow>> rowsOfMember;
    for (const ExportRow& row : merged) {
        if (!rowsOfMember.contains(row.groupID))
            members.append(row.groupID);
        rowsOfMember[row.groupID].append(row);
    }
    QList<ExportRow> result;
    for (const QString& member : std::as_const(members)) {
        const QList<ExportRow>& memberRows = rowsOfMember[member];
        std::map<QString, ExportRow, ScalarOrder> sums;
        double absences = 0;
        for (const ExportRow& row : memberRows) {
            const bool absence = row.type == BaseExporter::RowType::nonworking;
            const QString key = absence ? row.task : workingSumKey;
            ExportRow& sum = sums.try_emplace(key).first->second;
            sum.groupID = row.groupID;
            sum.type = row.type;
            sum.nonWorkingSubType = row.nonWorkingSubType;
            sum.isSumRow = true;
            sum.task = absence ? row.task : localized(QStringLiteral("ExportPDFWorksheetWorkingSum"));
            sum.days += row.days;
            sum.duration += row.duration;
            sum.exactDuration += row.exactDuration;
            if (absence)
                absences += row.duration;
        }
        if (m_includeOvertime) {
            const double expected = expectedTime(member) - absences;
            ExportRow expectedRow;
            expectedRow.groupID = member;
            expectedRow.isSumRow = true;
            expectedRow.task = localized(QStringLiteral("ExportPDFWorksheetExpectedSum"));
            expectedRow.duration = expected;
            expectedRow.exactDuration = expected;
            const auto worked = sums.find(workingSumKey);
            const double difference = (worked != sums.end() ? worked->second.duration : 0) - expected;
            ExportRow differenceRow;
            differenceRow.groupID = member;
            differenceRow.isSumRow = true;
            differenceRow.duration = difference;
            differenceRow.exactDuration = difference;
            differenceRow.task = difference < 0 ? localized(QStringLiteral("ExportPDFWorksheetUndertimeSum"))
                                                : localized(QStringLiteral("ExportPDFWorksheetOvertimeSum"));
            sums.insert_or_assign(expectedSumKey, expectedRow);
            sums.insert_or_assign(differenceSumKey, differenceRow);
        }
        result += memberRows;
        for (const auto& [key, sum] : sums)
            result.append(sum);
    }
    return result;
}

PDFWorksheetLayoutPage& PDFWorksheetLayout::newPage(PDFGenerator& generator) {
    return static_cast<PDFWorksheetLayoutPage&>(
        appendPage(std::make_unique<PDFWorksheetLayoutPage>(generator, *this, m_includeNotes)));
}

void PDFWorksheetLayout::buildPages(PDFGenerator& generator) {
    clearPages();
    renderRows() = makeRenderRows(mergeRowsPerDay(m_rows));
    PDFWorksheetLayoutPage* page = &newPage(generator);
    QString member = renderRows().isEmpty() ? QString() : renderRows().first().groupID;
    bool pageIsFull = false;
    while (!renderRows().isEmpty() && !isCancelled()) {
        const ExportRow row = renderRows().takeFirst();
        if (pageIsFull || row.groupID != member) {
            page = &newPage(generator);
            pageIsFull = false;
        }
        member = row.groupID;
        page->rows().append(row);
        page->render();
        if (!page->hasOverFlow())
            continue;
        page->rows().removeLast();
        if (!page->rows().isEmpty()) {
            renderRows().prepend(row);
            pageIsFull = true;
        } else if (!fitsWithoutNotes(*page, row) || !splitNotes(row)) {
            // Nothing left to cut, or no room even without the notes: the line stands alone on
            // its page and the next goes on.
            page->rows().append(row);
            pageIsFull = true;
        }
    }
}

bool PDFWorksheetLayout::fitsWithoutNotes(PDFWorksheetLayoutPage& page, const ExportRow& row) {
    ExportRow bare = row;
    bare.notes.clear();
    page.rows().append(bare);
    page.render();
    const bool fits = !page.hasOverFlow();
    page.rows().removeLast();
    return fits;
}

bool PDFWorksheetLayout::splitNotes(const ExportRow& row) {
    if (!m_includeNotes)
        return false;
    const std::optional<StringHelpers::Halves> halves = noteHalves(row.notes.join(QStringLiteral(", ")));
    if (!halves)
        return false;
    QList<ExportRow> front;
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
        split.notes = QStringList{half};
        front.append(split);
    }
    renderRows() = front + renderRows();
    return true;
}
