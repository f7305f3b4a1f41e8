// The records list's rows: which view each row gets and how it is filled, the row height,
// what may be selected and what selecting does.

#include "app/Classes/records/RecordsViewController.h"

#include "app/Classes/controls/EmptyListEntryCell.h"
#include "app/Classes/controls/RecordsCell.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/RecordsFilterModel.h"
#include "app/Classes/records/RecordsChartModel.h"
#include "app/Classes/settings/LocalPreferences.h"
#include "app/Classes/team/TeamMembersModel.h"

#include "PlinthWidgets/CustomTableView.h"

namespace {

const QString kRecordsCellIdentifier = QStringLiteral("RecordsCell");
const QString kEmptyCellIdentifier = QStringLiteral("EmptyListEntryCell");

} // namespace

QList<TeamMember> RecordsViewController::members() const {
    return m_environment.members ? m_environment.members->members() : QList<TeamMember>();
}

RecordRowStyleBuilder RecordsViewController::rowStyleBuilder() const {
    return RecordRowStyleBuilder(m_model.localPreferences(), m_model.teamSession());
}

std::optional<RecordRowStyle> RecordsViewController::recordStyle(const ATaskRecord& record) const {
    return rowStyleBuilder().recordStyle(record, m_columns.record, members());
}

RecordRowStyle RecordsViewController::nonWorkingStyle(const NonWorkingDayCellData& data) const {
    return rowStyleBuilder().nonWorkingStyle(data, m_columns.nonWorking, members(),
                                             m_environment.recordsFilter.selectedMembers());
}

RecordRowStyle RecordsViewController::groupStyle(const RecordGroup& group) const {
    return rowStyleBuilder().groupStyle(group, m_columns.group);
}

RecordsCell* RecordsViewController::dequeueRecordsCell() {
    if (auto* reused = dynamic_cast<RecordsCell*>(m_tableViewView->makeView(kRecordsCellIdentifier)))
        return reused;
    auto* cell = new RecordsCell;
    cell->setObjectName(kRecordsCellIdentifier);
    return cell;
}

QWidget* RecordsViewController::view(int row) {
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    const RecordsListRow& entry = m_rows[row];
    QPointer<RecordsViewController> screen(this);
    if (ATaskRecord* const* record = std::get_if<ATaskRecord*>(&entry)) {
        RecordsCell* cell = dequeueRecordsCell();
        // A record without start, task or group keeps what its cell showed.
        if (*record)
            if (const std::optional<RecordRowStyle> style = recordStyle(**record))
                cell->apply(*style);
        return cell;
    }
    if (const auto* day = std::get_if<NonWorkingDayCellData>(&entry)) {
        RecordsCell* cell = dequeueRecordsCell();
        cell->apply(nonWorkingStyle(*day));
        return cell;
    }
    if (const auto* group = std::get_if<std::shared_ptr<RecordGroup>>(&entry)) {
        RecordsCell* cell = dequeueRecordsCell();
        if (!*group)
            return cell;
        const std::shared_ptr<RecordGroup> kept = *group;
        QPointer<RecordsCell> source(cell);
        cell->apply(groupStyle(*kept), [screen, kept, source](double difference) {
            if (screen && screen->m_overtimeHandler)
                screen->m_overtimeHandler(*kept, source, difference);
        });
        return cell;
    }
    const auto& placeholder = std::get<EmptyCellData>(entry);
    auto* cell = dynamic_cast<EmptyListEntryCell*>(m_tableViewView->makeView(kEmptyCellIdentifier));
    if (!cell) {
        cell = new EmptyListEntryCell;
        cell->setObjectName(kEmptyCellIdentifier);
    }
    cell->configure(placeholder);
    QPointer<EmptyListEntryCell> source(cell);
    cell->clickAction = [screen, source, placeholder] {
        if (screen && screen->m_placeholderHandler)
            screen->m_placeholderHandler(placeholder, source);
    };
    return cell;
}

// Only records and absence days can be selected; a click on any other row clears the selection.
bool RecordsViewController::canSelect(int row) {
    if (row >= 0 && row < m_rows.size() &&
        (std::holds_alternative<ATaskRecord*>(m_rows[row]) ||
         std::holds_alternative<NonWorkingDayCellData>(m_rows[row])))
        return true;
    m_tableViewView->tableView()->clearSelection();
    return false;
}

double RecordsViewController::height(int row) {
    if (row >= 0 && row < m_rows.size())
        if (const auto* group = std::get_if<std::shared_ptr<RecordGroup>>(&m_rows[row]);
            group && *group && !(*group)->subtitle.isEmpty())
            return subtitledGroupHeight;
    return rowHeight;
}

bool RecordsViewController::canDrag(int) {
    return false;
}

void RecordsViewController::moveRows(const QList<int>&, int) {}

// A burst of selection changes updates the totals once, 0.3 s after the last.
void RecordsViewController::didSelect(QWidget* view, int) {
    auto* cell = dynamic_cast<RecordsCell*>(view);
    if (!cell || cell->isHighlighted())
        return;
    cell->setHighlighted(true);
    armSumUpdate();
}

void RecordsViewController::didDeselect(QWidget* view, int) {
    auto* cell = dynamic_cast<RecordsCell*>(view);
    if (!cell)
        return;
    cell->setHighlighted(false);
    armSumUpdate();
}

void RecordsViewController::selectionDidChange(const QList<int>&) {}

QAction* RecordsViewController::leadingAction(int) {
    return nullptr;
}

// The delete action of a row whose record may be deleted; the table shows it at the row's end.
QAction* RecordsViewController::trailingAction(int row) {
    return m_rowActionMaker ? m_rowActionMaker(row, Qt::RightEdge) : nullptr;
}

void RecordsViewController::tableViewDidScroll() {
    updateRecordsChart();
}
