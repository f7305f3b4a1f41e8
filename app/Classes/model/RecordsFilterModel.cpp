#include "app/Classes/model/RecordsFilterModel.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/team/TeamMemberList.h"
#include "app/Classes/model/team/TeamSession.h"
#include "app/Classes/model/WorkingTimesModel.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/settings/LocalPreferences.h"

#include "Plinth/Clock.h"
#include "Plinth/Date.h"
#include "Plinth/Localization.h"

#include <QtCore/QTimer>

#include <functional>

namespace {

using Interval = Date::DurationInterval;

bool isCurrentKind(CustomDateInterval mode) {
    switch (mode) {
    case CustomDateInterval::thisWeek:
    case CustomDateInterval::thisMonth:
    case CustomDateInterval::thisQuarter:
    case CustomDateInterval::thisYear:
        return true;
    default:
        return false;
    }
}

} // namespace

RecordsFilterModel::RecordsFilterModel(DataModel& model, TeamMemberList& membersModel,
                                       LocalPreferences& localPreferences)
    : m_model(model), m_membersModel(membersModel), m_localPreferences(localPreferences),
      m_workingTimesModel(std::make_unique<WorkingTimesModel>(model)),
      m_dateFormatter(std::make_unique<DateFormatter>()), m_refreshTimer(std::make_unique<QTimer>()),
      m_startDate(Clock::now()), m_endDate(m_startDate) {
    m_dateMode = customDateIntervalFromRawValue(m_localPreferences.recordsDateInterval())
                     .value_or(CustomDateInterval::month);
    if (m_dateMode == CustomDateInterval::custom) {
        m_startDate = m_localPreferences.recordsStartDate().value_or(Clock::now());
        m_endDate = m_localPreferences.recordsEndDate().value_or(Clock::now());
    }
    updateDateRange();
    // Owned by the model, so it never fires for a model that is gone.
    m_refreshTimer->setInterval(refreshInterval * 1000);
    QObject::connect(m_refreshTimer.get(), &QTimer::timeout, [this] { refreshCurrentPeriod(); });
    m_refreshTimer->start();
}

RecordsFilterModel::~RecordsFilterModel() {
    m_refreshTimer->stop();
    m_refreshTimer.reset();
}

void RecordsFilterModel::setStartDate(const QDateTime& date) {
    m_startDate = date;
    startDateChanged();
}

void RecordsFilterModel::setEndDate(const QDateTime& date) {
    m_endDate = date;
    endDateChanged();
}

// Each end is set as on its own, but both reach the preferences in one write: their file also
// holds the widgets' figures, which makes a write of it cost milliseconds on a large store.
void RecordsFilterModel::setPeriod(const QDateTime& start, const QDateTime& end) {
    m_periodBeingSet = true;
    setStartDate(start);
    setEndDate(end);
    m_periodBeingSet = false;
    m_localPreferences.setRecordsPeriod(m_startDate, m_endDate);
}

// Each correction assigns the other end, whose own check then finds nothing to correct.
void RecordsFilterModel::startDateChanged() {
    if (m_startDate > m_endDate)
        setEndDate(Date::dateByAddingInterval(m_startDate, Interval::day, 1));
    if (m_startDate.msecsTo(m_endDate) > maxRange * 1000)
        setEndDate(m_startDate.addSecs(maxRange));
    if (!m_periodBeingSet)
        m_localPreferences.setRecordsStartDate(m_startDate);
    performAction(Event::changed);
}

void RecordsFilterModel::endDateChanged() {
    if (m_startDate > m_endDate)
        setStartDate(Date::dateByAddingInterval(m_endDate, Interval::day, -1));
    if (m_startDate.msecsTo(m_endDate) > maxRange * 1000)
        setStartDate(m_endDate.addSecs(-maxRange));
    if (!m_periodBeingSet)
        m_localPreferences.setRecordsEndDate(m_endDate);
    performAction(Event::changed);
}

std::optional<TeamMember> RecordsFilterModel::selectedMember() const {
    if (m_localPreferences.adminViewMode() == AdminViewMode::assigned)
        return m_model.teamSession().member();
    return m_chosenMember;
}

QList<TeamMember> RecordsFilterModel::selectedMembers() const {
    if (const std::optional<TeamMember> member = selectedMember())
        return {*member};
    return m_membersModel.members();
}

int RecordsFilterModel::activeFilterCount() const {
    int count = 0;
    if (m_selectedTaskIDs && !m_selectedTaskIDs->isEmpty())
        ++count;
    if (m_notesSearchTerm && !m_notesSearchTerm->isEmpty())
        ++count;
    // Billed or paid narrows by billing too: the two count once.
    if (m_billingState || m_billable)
        ++count;
    if (selectedMember())
        ++count;
    if (m_localPreferences.adminViewMode() == AdminViewMode::assigned)
        ++count;
    return count;
}

void RecordsFilterModel::reset() {
    const std::function<void()> steps[] = {
        [this] { m_selectedTaskIDs.reset(); },
        [this] { m_notesSearchTerm.reset(); },
        [this] { m_billable.reset(); },
        [this] { m_billingState.reset(); },
        [this] { m_chosenMember.reset(); },
        [this] { m_localPreferences.setAdminViewMode(AdminViewMode::all); },
        [this] { m_projectsSearchTerm.clear(); },
    };
    for (const std::function<void()>& step : steps) {
        step();
        performAction(Event::changed);
    }
    performAction(Event::changed);
}

void RecordsFilterModel::updateDateRange() {
    const QDateTime now = Clock::now();
    QDateTime start;
    QDateTime end;
    switch (m_dateMode) {
    case CustomDateInterval::year:
    case CustomDateInterval::thisYear:
        start = Date::startOfYear(now);
        end = Date::endOfYear(now);
        break;
    case CustomDateInterval::quarter:
    case CustomDateInterval::thisQuarter:
        start = Date::startOfQuarter(now);
        end = Date::endOfQuarter(now);
        break;
    case CustomDateInterval::month:
    case CustomDateInterval::thisMonth:
        start = Date::startOfMonth(now);
        end = Date::endOfMonth(now);
        break;
    case CustomDateInterval::week:
    case CustomDateInterval::thisWeek:
        start = Date::startOfWeek(now);
        end = Date::endOfWeek(now);
        break;
    case CustomDateInterval::day:
        start = Date::startOfDay(now);
        end = Date::endOfDay(now);
        break;
    case CustomDateInterval::custom:
        start = Date::dateByRoundingSeconds(m_startDate);
        end = Date::dateByRoundingSeconds(m_endDate);
        break;
    }
    setPeriod(start, end);
}

bool RecordsFilterModel::periodMoves() const {
    switch (m_dateMode) {
    case CustomDateInterval::year:
    case CustomDateInterval::quarter:
    case CustomDateInterval::month:
    case CustomDateInterval::week:
    case CustomDateInterval::day:
        return true;
    case CustomDateInterval::thisWeek:
    case CustomDateInterval::thisMonth:
    case CustomDateInterval::thisQuarter:
    case CustomDateInterval::thisYear:
    case CustomDateInterval::custom:
        break;
    }
    return false;
}

void RecordsFilterModel::movePeriod(int step) {
    switch (m_dateMode) {
    case CustomDateInterval::year: {
        const QDateTime start = Date::dateByAddingInterval(m_startDate, Interval::year, step);
        setPeriod(start, Date::endOfYear(start));
        break;
    }
    case CustomDateInterval::quarter: {
        const QDateTime start = Date::dateByAddingInterval(m_startDate, Interval::month, 3 * qint64(step));
        setPeriod(start, Date::endOfQuarter(start));
        break;
    }
    case CustomDateInterval::month: {
        const QDateTime start = Date::dateByAddingInterval(m_startDate, Interval::month, step);
        setPeriod(start, Date::endOfMonth(start));
        break;
    }
    case CustomDateInterval::week: {
        const QDateTime start =
            Date::startOfWeek(Date::dateByAddingInterval(m_startDate, Interval::week, step));
        setPeriod(start, Date::endOfWeek(start));
        break;
    }
    case CustomDateInterval::day: {
        const QDateTime start = Date::dateByAddingInterval(m_startDate, Interval::day, step);
        setPeriod(start, Date::endOfDay(start));
        break;
    }
    case CustomDateInterval::thisWeek:
    case CustomDateInterval::thisMonth:
    case CustomDateInterval::thisQuarter:
    case CustomDateInterval::thisYear:
    case CustomDateInterval::custom:
        setEndDate(Date::dateByRoundingSeconds(m_endDate));
        break;
    }
    performAction(Event::changed);
}

QString RecordsFilterModel::periodTitle() const {
    const auto formatted = [this](const char* dateTemplate, const QDateTime& date) {
        m_dateFormatter->setLocalizedDateFormatFromTemplate(QLatin1String(dateTemplate));
        return m_dateFormatter->string(date);
    };
    const QString range = QStringLiteral("%1 - %2");
    switch (m_dateMode) {
    case CustomDateInterval::year:
        return formatted("yyyy", m_startDate);
    case CustomDateInterval::quarter:
        return QStringLiteral("%1. %2 %3")
            .arg(QString::number(Date::quarter(m_startDate) + 1), localized(QStringLiteral("Quarter")),
                 formatted("yyyy", m_startDate));
    case CustomDateInterval::month:
        return formatted("yyyyMMMM", m_startDate);
    case CustomDateInterval::week:
        return range.arg(formatted("MMM dd", m_startDate), formatted("yyyyMMMdd", m_endDate));
    case CustomDateInterval::day:
        return formatted("EEEEyyMMdd", m_startDate);
    case CustomDateInterval::thisWeek:
        return localized(QStringLiteral("thisWeek"));
    case CustomDateInterval::thisMonth:
        return localized(QStringLiteral("thisMonth"));
    case CustomDateInterval::thisQuarter:
        return localized(QStringLiteral("thisQuarter"));
    case CustomDateInterval::thisYear:
        return localized(QStringLiteral("thisYear"));
    case CustomDateInterval::custom:
        break;
    }
    return range.arg(formatted("yyMMdd", m_startDate), formatted("yyMMdd", m_endDate));
}

RecordsFilter RecordsFilterModel::filter() const {
    RecordsFilter made;
    made.startDate = m_startDate;
    made.endDate = m_endDate;
    made.selectedTaskIDs = m_selectedTaskIDs;
    made.billable = m_billable;
    made.billingState = m_billingState;
    made.notesSearchTerm = m_notesSearchTerm;
    made.selectedMember = selectedMember();
    made.selectedMembers = selectedMembers();
    return made;
}

void RecordsFilterModel::refreshCurrentPeriod() {
    if (isCurrentKind(m_dateMode))
        updateDateRange();
}
