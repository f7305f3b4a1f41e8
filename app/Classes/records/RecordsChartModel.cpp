#include "app/Classes/records/RecordsChartModel.h"

#include "app/Classes/controls/NamedColors.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/FixedRateTaskRecord.h"
#include "app/Classes/model/entities/NonWorkingRecord.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "PlinthWidgets/Color.h"

#include <QtCore/QSet>

#include <algorithm>

namespace {

constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kSickColor = 0x87C124;
constexpr quint32 kOtherAbsenceColor = 0x7CE8DD;
constexpr quint32 kVacationColor = 0xFFB400;

quint32 recordColor(const ATaskRecord& record) {
    ATask* task = record.relatedTask();
    Project* project = task ? task->project() : nullptr;
    if (!project)
        return kWhite;
    return quint32(project->intValue(QStringLiteral("color"), 0));
}

quint32 absenceColor(const NonWorkingRecord& record) {
    switch (NonWorkingRecord::subtypeFromRawValue(record.intValue(QStringLiteral("subtype"), -1))
                .value_or(NonWorkingRecord::Subtype::vacation)) {
    case NonWorkingRecord::Subtype::sick:
        return kSickColor;
    case NonWorkingRecord::Subtype::other:
    case NonWorkingRecord::Subtype::publicHoliday:
    case NonWorkingRecord::Subtype::overtimeCompensation:
    case NonWorkingRecord::Subtype::specialLeave:
        return kOtherAbsenceColor;
    case NonWorkingRecord::Subtype::vacation:
        break;
    }
    return kVacationColor;
}

// A bar from the record's span; a missing end (running) or start is now.
RecordsChartElement spanElement(const ATaskRecord& record, quint32 color, const RecordsListRow& row) {
    const QDateTime now = Clock::now();
    RecordsChartElement element;
    element.startDate = record.timeStart().value_or(now);
    element.endDate = record.timeEnd().value_or(now);
    element.color = Color::fromHexValue(color);
    element.data = row;
    return element;
}

// Whole days of chart for the list's width, at least one: a card cut off at an edge shows
// neither its day's title nor its hours.
int chartDays(double width) {
    return std::max(int(width / RecordsChartModel::dayWidth), 1);
}

QDateTime plusDays(const QDateTime& date, int days) {
    return Date::dateByAddingInterval(date, Date::DurationInterval::day, days);
}

// `from` moved by `share` of the way to `to`.
QDateTime between(const QDateTime& from, const QDateTime& to, double share) {
    return from.addMSecs(qint64(share * double(from.msecsTo(to))));
}

} // namespace

RecordsChartModel::RecordsChartModel(RecordsFilterModel& recordsFilter, RecordsChartList& list,
                                     RecordsChartView& chart)
    : m_recordsFilter(recordsFilter), m_list(list), m_chart(chart) {}

std::optional<QDateTime> RecordsChartModel::date(const QList<RecordsListRow>& rows, qsizetype row) const {
    if (rows.isEmpty())
        return std::nullopt;
    const qsizetype last = rows.size() - 1;
    const qsizetype overflow = std::max<qsizetype>(row - last, 0);
    const qsizetype clamped = std::clamp<qsizetype>(row, 0, last);
    if (const auto* group = std::get_if<std::shared_ptr<RecordGroup>>(&rows[clamped]))
        return Date::endOfDay((*group)->timeStart);
    for (qsizetype header = clamped - 1; header >= 0; --header) {
        const auto* group = std::get_if<std::shared_ptr<RecordGroup>>(&rows[header]);
        if (!group)
            continue;
        const QDateTime dayEnd = Date::endOfDay((*group)->timeStart);
        const QDateTime dayStart = Date::startOfDay((*group)->timeStart);
        // The entries follow their header in the list.
        const qsizetype index = clamped - header - 1;
        const qsizetype entries = (*group)->entries.size();
        const double k = double((index < entries ? index : 0) + overflow + 1);
        const double n = double(entries + 1);
        return between(dayEnd, dayStart, k / n);
    }
    return std::nullopt;
}

void RecordsChartModel::updateVisibleDateRange() {
    const QList<int> visible = m_list.visibleRows();
    const std::optional<double> firstFraction = m_list.firstRowFraction();
    const std::optional<double> lastFraction = m_list.lastRowFraction();
    if (visible.isEmpty() || visible.first() < 0 || !firstFraction || !lastFraction)
        return;
    const QList<RecordsListRow> rows = m_list.dataList();
    const int first = visible.first();
    const int last = visible.last();
    const int days = chartDays(m_list.width());
    const std::optional<QDateTime> firstDate = date(rows, first);
    const std::optional<QDateTime> afterFirst = date(rows, first + 1);
    const std::optional<QDateTime> lastDate = date(rows, last);
    const std::optional<QDateTime> afterLast = date(rows, last + 1);
    // The days in view run back from the day at the list's top edge, or on from the day at
    // its bottom edge once the list is scrolled to its end.
    QDateTime newest = m_recordsFilter.endDate();
    if (firstDate && afterFirst && lastDate && afterLast) {
        const QDateTime top = between(*firstDate, *afterFirst, std::clamp(*firstFraction, 0.0, 1.0));
        const QDateTime bottom = between(*lastDate, *afterLast, std::clamp(*lastFraction, 0.0, 1.0));
        newest = last >= rows.size() - 1 ? plusDays(bottom, days - 1) : top;
    }
    m_chart.setStartDate(Date::startOfDay(plusDays(newest, 1 - days)));
    m_chart.setNeedsLayout();
    m_chart.setEndDate(Date::endOfDay(newest));
    m_chart.setNeedsLayout();
}

void RecordsChartModel::updateChartElements() {
    const QList<int> visible = m_list.visibleRows();
    if (m_recordsFilter.localPreferences().recordsGrouping() != 0 || visible.isEmpty())
        return;
    const QList<RecordsListRow> rows = m_list.dataList();
    const qsizetype from = std::max<qsizetype>(visible.first() - rowsAbove, 0);
    const qsizetype to = std::min<qsizetype>(visible.last() + rowsBelow, rows.size() - 1);
    QList<RecordsChartElement> elements;
    // An absence of several days has a row on each, and one bar.
    QSet<NonWorkingRecord*> charted;
    for (qsizetype index = from; index <= to; ++index) {
        const RecordsListRow& row = rows[index];
        if (const auto* record = std::get_if<ATaskRecord*>(&row)) {
            // A running record shows from its first moment on, however short it is yet.
            if (!dynamic_cast<FixedRateTaskRecord*>(*record) &&
                ((*record)->roundedDuration() > minimumDuration || !(*record)->timeEnd()))
                elements.append(spanElement(**record, recordColor(**record), row));
        } else if (const auto* absence = std::get_if<NonWorkingDayCellData>(&row)) {
            if (!charted.contains(absence->record)) {
                charted.insert(absence->record);
                elements.append(spanElement(*absence->record, absenceColor(*absence->record), row));
            }
        } else if (const auto* placeholder = std::get_if<EmptyCellData>(&row)) {
            if (placeholder->type() == EmptyCellData::CellType::missingRecord) {
                RecordsChartElement gap;
                gap.startDate = placeholder->date();
                gap.endDate = placeholder->date().addMSecs(qint64(placeholder->duration() * 1000));
                gap.color = NamedColors::named(QStringLiteral("cellTitleColor"), 0.5);
                gap.dashed = true;
                gap.data = row;
                elements.append(gap);
            }
        }
    }
    std::stable_sort(
        elements.begin(), elements.end(),
        [](const RecordsChartElement& a, const RecordsChartElement& b) { return a.startDate < b.startDate; });
    m_chart.setElements(elements);
    m_chart.setNeedsLayout();
}
