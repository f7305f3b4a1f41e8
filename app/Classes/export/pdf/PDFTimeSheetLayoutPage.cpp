#include "app/Classes/export/pdf/PDFTimeSheetLayoutPage.h"

#include "app/Classes/export/pdf/PDFTimeSheetLayout.h"
#include "app/Classes/settings/DateFormatter.h"
#include "Plinth/Date.h"
#include "Plinth/DistanceFormatter.h"
#include "Plinth/Localization.h"

#include <limits>

using ExportRow = BaseExporter::ExportRow;
using RowType = PDFTable::Row::RowType;

namespace {

PDFTable::RowData cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft, bool multiline = false) {
    return {text, alignment, multiline, 0, nullptr};
}

QString taskText(const QString& task, const QString& subtask) {
    return subtask.isEmpty() ? task : task + QStringLiteral(": ") + subtask;
}

QString formatted(const QString& pattern, bool localTemplate, const QDateTime& date) {
    DateFormatter formatter;
    if (localTemplate)
        formatter.setLocalizedDateFormatFromTemplate(pattern);
    else
        formatter.setDateFormat(pattern);
    return formatter.string(date);
}

} // namespace

PDFTimeSheetLayoutPage::PDFTimeSheetLayoutPage(PDFGenerator& generator, PDFTimeSheetLayout& layout)
    : PDFBasicLayoutPage(generator, layout), m_table(generator, 0, TextVerticalAlignment::top),
      m_timeSheetLayout(layout) {}

PDFTimeSheetLayoutPage::~PDFTimeSheetLayoutPage() = default;

ExportPDFColumns PDFTimeSheetLayoutPage::columns(BaseExporter::RowType recordType) const {
    ExportPDFColumns set = m_timeSheetLayout.selectedColumns();
    if (recordType == BaseExporter::RowType::fixed) {
        set.insert({ExportPDFColumns::date | ExportPDFColumns::task});
        set.remove({ExportPDFColumns::time});
    }
    return set;
}

void PDFTimeSheetLayoutPage::render() {
    drawPageFrame();
    QList<PDFTable::Row>& tableRows = m_table.rows();
    tableRows.clear();
    const ExportRow* previous = nullptr;
    const QList<ExportRow>& placed = rows();
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const ExportRow& row = placed[i];
        bool opensGroup = false;
        if (i == 0) {
            const ExportRow* before = m_timeSheetLayout.rowBefore(*this);
            opensGroup = !before || before->groupID != row.groupID;
        } else {
            opensGroup = row.groupID != previous->groupID;
        }
        if (opensGroup) {
            if (previous)
                tableRows.append(groupTotalRow(*previous));
            tableRows.append({{cell(groupHeadline(row))}, RowType::headline});
            tableRows.append(PDFTable::Row::empty);
            tableRows.append(columnHeaderRow(row.type));
        }
        if (row.isSumRow) {
            if (previous && !previous->isSumRow)
                tableRows.append({{}, RowType::header});
            tableRows.append(totalRow(row.duration, row.sum, row.distance, RowType::strongRow, row.type,
                                      row.category, row.project, row.task, row.subtask));
        } else {
            tableRows.append(m_timeSheetLayout.recordRow(row, *this));
        }
        if (i == placed.size() - 1) {
            const ExportRow* after = m_timeSheetLayout.rowAfter(*this);
            if (!after || after->groupID != row.groupID)
                tableRows.append(groupTotalRow(row));
        }
        previous = &row;
    }
    m_table.computeColumnWidths();
    m_table.setCurrentRowPosition(m_table.drawableArea().topLeft());
    for (const PDFTable::Row& tableRow : std::as_const(tableRows))
        m_table.layoutRow(tableRow);
    setHasOverFlow(m_table.overflows());
}

PDFTable::Row PDFTimeSheetLayoutPage::groupTotalRow(const ExportRow& last) const {
    const PDFTimeSheetLayout::Totals totals = m_timeSheetLayout.runningTotals(&last);
    return totalRow(totals.duration, totals.sum, totals.distance, RowType::footer, last.type, QString(),
                    QString(), QString(), QString());
}

void PDFTimeSheetLayoutPage::drawPageFrame() {
    const PDFGenerator& generator = this->generator();
    const QRectF content = generator.contentArea();
    const double x0 = content.x();
    const double y0 = content.y();
    const double width = content.width();
    const ExportEnvironment& environment = m_timeSheetLayout.environment();
    const QRectF headerRect =
        drawText(m_timeSheetLayout.headerRight(), PDFGenerator::Font::small, Qt::AlignRight,
                 TextVerticalAlignment::top, Qt::black, true, QPointF(x0 + width, y0), width / 2);
    const double footerTop = drawFooter(m_timeSheetLayout.footer()).top();

    QString total;
    QString grandTotal;
    const qsizetype pageCount = qsizetype(m_timeSheetLayout.pages().size());
    if (m_timeSheetLayout.indexOf(this) == pageCount - 1) {
        const ExportPDFColumns selected = m_timeSheetLayout.selectedColumns();
        const PDFTimeSheetLayout::Totals totals = m_timeSheetLayout.runningTotals(nullptr);
        const double grandDuration = m_timeSheetLayout.grandTotalDuration();
        const double grandSum = m_timeSheetLayout.grandTotalSum();
        QStringList values;
        QStringList grandValues;
        if (selected.contains({ExportPDFColumns::duration})) {
            values.append(environment.duration.hourMinuteString(totals.duration, false, true, false));
            if (grandDuration > 0)
                grandValues.append(environment.duration.hourMinuteString(grandDuration, false, true, false));
        }
        if (selected.contains({ExportPDFColumns::durationDecimal})) {
            values.append(environment.duration.decimalString(totals.duration, false, true, 2));
            if (grandDuration > 0)
                grandValues.append(environment.duration.decimalString(grandDuration, false, true, 2));
        }
        if (selected.contains({ExportPDFColumns::sum})) {
            values.append(environment.currencyText(totals.sum));
            if (grandSum > 0)
                grandValues.append(environment.currencyText(grandSum));
        }
        total = localized(QStringLiteral("ExportPDFTotal")) + values.join(QStringLiteral(", "));
        if (!grandValues.isEmpty())
            grandTotal =
                localized(QStringLiteral("ExportPDFGrandTotal")) + grandValues.join(QStringLiteral(", "));
    }
    const double lineBottom = footerTop - 10;
    const double unbounded = std::numeric_limits<double>::infinity();
    const double totalHeight =
        total.isEmpty()
            ? 0
            : generator.sizeForText(total, PDFGenerator::Font::smallHeader, unbounded, false).height();
    if (!total.isEmpty())
        generator.drawText(QPointF(x0 + width, lineBottom - totalHeight), total,
                           PDFGenerator::Font::smallHeader, Qt::AlignRight, TextVerticalAlignment::top, width,
                           Qt::black, false);
    // The grand total stands on a line of its own above the total: side by side, two long
    // totals are printed over each other.
    const double grandHeight =
        grandTotal.isEmpty()
            ? 0
            : generator.sizeForText(grandTotal, PDFGenerator::Font::smallHeader, unbounded, false).height();
    if (!grandTotal.isEmpty())
        generator.drawText(QPointF(x0, lineBottom - totalHeight - grandHeight), grandTotal,
                           PDFGenerator::Font::smallHeader, Qt::AlignLeft, TextVerticalAlignment::top, width,
                           Qt::black, false);

    const QRectF subtitle =
        drawText(m_timeSheetLayout.documentSubtitle(), PDFGenerator::Font::small, Qt::AlignLeft,
                 TextVerticalAlignment::top, generator.lightTextColor(), true, QPointF(x0, y0), width / 2);
    const QRectF title =
        drawText(m_timeSheetLayout.documentTitle(), PDFGenerator::Font::pageTitle, Qt::AlignLeft,
                 TextVerticalAlignment::top, Qt::black, true, QPointF(x0, subtitle.bottom()), width / 2);
    const QRectF range =
        drawText(m_timeSheetLayout.dateRange(), PDFGenerator::Font::regular, Qt::AlignLeft,
                 TextVerticalAlignment::top, Qt::black, false, QPointF(x0, title.bottom() + 15), width / 2);
    const double headerBottom = std::max(headerRect.bottom(), range.bottom());
    const double bottomLimit = total.isEmpty() ? footerTop : lineBottom - totalHeight - grandHeight;
    const double top = headerBottom + 20;
    m_table.setDrawableArea(QRectF(x0, top, width, bottomLimit - 10 - top));
}

QString PDFTimeSheetLayoutPage::groupHeadline(const ExportRow& row) const {
    if (row.type == BaseExporter::RowType::fixed)
        return row.task;
    switch (m_timeSheetLayout.grouping()) {
    case ExportPDFGrouping::projectTasks:
        return taskText(row.task, row.subtask);
    case ExportPDFGrouping::projectTime:
        return localized(QStringLiteral("ExportPDFTimedTitle"));
    case ExportPDFGrouping::month:
        return formatted(QStringLiteral("MMMMyyyy"), true, row.timeStart);
    case ExportPDFGrouping::week:
        return formatted(QStringLiteral("MMMM"), false, row.timeStart) + QStringLiteral(", ") +
               localized(QStringLiteral("CalendarWeekShort")) + QLatin1Char(' ') +
               QString::number(Date::calendarWeek(row.timeStart));
    case ExportPDFGrouping::day:
        return formatted(QStringLiteral("EEEEddMMyy"), true, row.timeStart);
    }
    return QString();
}

PDFTable::Row PDFTimeSheetLayoutPage::recordRow(const ExportRow& row) const {
    if (row.isNoteSplitRow)
        return {{cell(row.notes.join(QStringLiteral(", ")), Qt::AlignLeft, true)}, RowType::row};
    const ExportEnvironment& environment = m_timeSheetLayout.environment();
    const bool fixed = row.type == BaseExporter::RowType::fixed;
    const bool mileage = row.type == BaseExporter::RowType::mileage;
    const DistanceFormatter distance;
    const ExportPDFColumns set = columns(row.type);
    auto durationText = [&](const QString& text) {
        if (fixed)
            return environment.exactNumber.string(row.quantity).value_or(QString());
        return mileage ? text + QLatin1Char('\n') + distance.stringFromDistance(row.distance) : text;
    };
    PDFTable::Row result{{}, RowType::row};
    for (const ExportPDFColumns& column : ExportPDFColumns::allColumns()) {
        if (!set.contains(column))
            continue;
        switch (column.rawValue) {
        case ExportPDFColumns::day:
            result.rowData.append(cell(m_timeSheetLayout.dateText(environment.day, row.timeStart)));
            break;
        case ExportPDFColumns::date:
            result.rowData.append(cell(m_timeSheetLayout.dateText(environment.date, row.timeStart)));
            break;
        case ExportPDFColumns::time:
            result.rowData.append(cell(row.clustered
                                           ? QStringLiteral(" ")
                                           : m_timeSheetLayout.dateText(environment.time, row.timeStart) +
                                                 QStringLiteral(" - ") +
                                                 m_timeSheetLayout.dateText(environment.time, row.timeEnd)));
            break;
        case ExportPDFColumns::category:
            result.rowData.append(cell(row.category, Qt::AlignLeft, true));
            break;
        case ExportPDFColumns::project:
            result.rowData.append(cell(row.project, Qt::AlignLeft, true));
            break;
        case ExportPDFColumns::task:
            // A fixed-rate row names its task as every other row does, so that the expense is known.
            result.rowData.append(cell(taskText(row.task, row.subtask), Qt::AlignLeft, true));
            break;
        case ExportPDFColumns::duration:
            result.rowData.append(
                cell(durationText(environment.duration.stringFrom(row.duration, true)), Qt::AlignRight));
            break;
        case ExportPDFColumns::durationDecimal:
            result.rowData.append(
                cell(durationText(environment.duration.decimalString(row.duration, false, true, 2)),
                     Qt::AlignRight));
            break;
        case ExportPDFColumns::rate: {
            // Mileage rates are per kilometre; miles show the rate per mile.
            const double rate = mileage && !environment.metricDistances
                                    ? row.rate * DistanceFormatter::MILES_TO_KILOMETERS
                                    : row.rate;
            result.rowData.append(cell(environment.rateText(rate), Qt::AlignRight));
            break;
        }
        case ExportPDFColumns::sum:
            result.rowData.append(cell(environment.currencyText(row.sum), Qt::AlignRight));
            break;
        case ExportPDFColumns::notes:
            result.rowData.append(cell(row.notes.join(QLatin1Char('\n')), Qt::AlignLeft, true));
            break;
        case ExportPDFColumns::teamMember:
            result.rowData.append(cell(row.usernames.join(QStringLiteral(", ")), Qt::AlignLeft, true));
            break;
        }
    }
    return result;
}

PDFTable::Row PDFTimeSheetLayoutPage::totalRow(double duration, double sum, double distance, RowType rowType,
                                               BaseExporter::RowType recordType, const QString& category,
                                               const QString& project, const QString& task,
                                               const QString& subtask) const {
    const ExportEnvironment& environment = m_timeSheetLayout.environment();
    const bool fixed = recordType == BaseExporter::RowType::fixed;
    const QString distanceLine =
        distance > 0 ? QLatin1Char('\n') + DistanceFormatter().stringFromDistance(distance) : QString();
    PDFTable::Row result{{}, rowType};
    for (const ExportPDFColumns& column : ExportPDFColumns::allColumns()) {
        if (!columns(recordType).contains(column))
            continue;
        switch (column.rawValue) {
        case ExportPDFColumns::category:
            result.rowData.append(cell(category, Qt::AlignLeft, true));
            break;
        case ExportPDFColumns::project:
            result.rowData.append(cell(project, Qt::AlignLeft, true));
            break;
        case ExportPDFColumns::task:
            result.rowData.append(cell(fixed ? task : taskText(task, subtask), Qt::AlignLeft, true));
            break;
        case ExportPDFColumns::duration:
            result.rowData.append(
                fixed ? cell(QString())
                      : cell(environment.duration.stringFrom(duration, true) + distanceLine, Qt::AlignRight));
            break;
        case ExportPDFColumns::durationDecimal:
            result.rowData.append(
                fixed ? cell(QString())
                      : cell(environment.duration.decimalString(duration, false, true, 2) + distanceLine,
                             Qt::AlignRight));
            break;
        case ExportPDFColumns::sum:
            result.rowData.append(cell(environment.currencyText(sum), Qt::AlignRight));
            break;
        case ExportPDFColumns::notes:
        case ExportPDFColumns::teamMember:
            result.rowData.append(cell(QString(), Qt::AlignLeft, true));
            break;
        default:
            result.rowData.append(cell(QString()));
            break;
        }
    }
    return result;
}

PDFTable::Row PDFTimeSheetLayoutPage::columnHeaderRow(BaseExporter::RowType recordType) const {
    const bool fixed = recordType == BaseExporter::RowType::fixed;
    PDFTable::Row result{{}, RowType::header};
    for (const ExportPDFColumns& column : ExportPDFColumns::allColumns()) {
        if (!columns(recordType).contains(column))
            continue;
        switch (column.rawValue) {
        case ExportPDFColumns::day:
            result.rowData.append(cell(localized(QStringLiteral("ExportPDFColumnDay"))));
            break;
        case ExportPDFColumns::date:
            result.rowData.append(cell(localized(QStringLiteral("ExportPDFColumnDate"))));
            break;
        case ExportPDFColumns::time:
            result.rowData.append(cell(localized(QStringLiteral("ExportPDFColumnTime"))));
            break;
        case ExportPDFColumns::category:
            result.rowData.append(cell(localized(QStringLiteral("ExportPDFColumnCategory"))));
            break;
        case ExportPDFColumns::project:
            result.rowData.append(cell(localized(QStringLiteral("ExportPDFColumnProject"))));
            break;
        case ExportPDFColumns::task:
            result.rowData.append(cell(fixed ? localized(QStringLiteral("ExportPDFColumnExpense"))
                                             : localized(QStringLiteral("ExportPDFColumnTask"))));
            break;
        case ExportPDFColumns::duration:
        case ExportPDFColumns::durationDecimal:
            result.rowData.append(cell(fixed ? localized(QStringLiteral("ExportPDFColumnQuantity"))
                                             : localized(QStringLiteral("ExportPDFColumnDuration")),
                                       Qt::AlignRight));
            break;
        case ExportPDFColumns::rate:
            result.rowData.append(cell(localized(QStringLiteral("ExportPDFColumnRate")), Qt::AlignRight));
            break;
        case ExportPDFColumns::sum:
            result.rowData.append(cell(localized(QStringLiteral("ExportPDFColumnSum")), Qt::AlignRight));
            break;
        case ExportPDFColumns::notes:
            result.rowData.append(cell(localized(QStringLiteral("ExportPDFColumnNotes"))));
            break;
        case ExportPDFColumns::teamMember:
            result.rowData.append(cell(localized(QStringLiteral("ExportPDFColumnName"))));
            break;
        }
    }
    return result;
}
