#pragma once

#include "app/Classes/model/CustomDateInterval.h"
#include "app/Classes/model/RecordsFilter.h"

#include "Plinth/EventProtocol.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class DataModel;
class DateFormatter;
class LocalPreferences;
class QTimer;
class TeamMemberList;
class WorkingTimesModel;

// The one filter of the records, statistics and export screens: the period and the
// selections that narrow its records. The period's kind and a custom range outlive a
// restart in the per-device preferences; the selections start empty. A current period
// ("this month") follows the clock through an hourly refresh.
class RecordsFilterModel : public EventProtocol {
public:
    enum class Event : quint64 {
        // No data. Writers of the plain selections announce it themselves, once per field.
        changed = 0,
    };

    // The longest range from start to end: five years of 365 days.
    static constexpr qint64 maxRange = 157'680'000;
    static constexpr int refreshInterval = 3600;

    // All three outlive the model. Reads the stored period kind and sets the period.
    RecordsFilterModel(DataModel& model, TeamMemberList& membersModel, LocalPreferences& localPreferences);
    ~RecordsFilterModel() override;

    DataModel& model() const { return m_model; }
    LocalPreferences& localPreferences() const { return m_localPreferences; }
    WorkingTimesModel& workingTimesModel() const { return *m_workingTimesModel; }

    // Both ends count. Setting one end keeps the range valid by moving the other (one day
    // past a start after the end, five years at most), stores it and announces `changed`.
    QDateTime startDate() const { return m_startDate; }
    void setStartDate(const QDateTime& date);
    QDateTime endDate() const { return m_endDate; }
    void setEndDate(const QDateTime& date);

    // Plain: the owner of the period menu calls updateDateRange(), stores the kind and
    // announces the change.
    CustomDateInterval dateMode() const { return m_dateMode; }
    void setDateMode(CustomDateInterval mode) { m_dateMode = mode; }

    // The plain selections.
    QString projectsSearchTerm() const { return m_projectsSearchTerm; }
    void setProjectsSearchTerm(const QString& term) { m_projectsSearchTerm = term; }
    std::optional<QString> notesSearchTerm() const { return m_notesSearchTerm; }
    void setNotesSearchTerm(const std::optional<QString>& term) { m_notesSearchTerm = term; }
    // Identifiers of tasks, or of categories, projects and parent tasks; none for all.
    std::optional<QStringList> selectedTaskIDs() const { return m_selectedTaskIDs; }
    void setSelectedTaskIDs(const std::optional<QStringList>& identifiers) {
        m_selectedTaskIDs = identifiers;
    }
    std::optional<bool> billable() const { return m_billable; }
    void setBillable(std::optional<bool> billable) { m_billable = billable; }
    std::optional<TaskRecordBillingState> billingState() const { return m_billingState; }
    void setBillingState(std::optional<TaskRecordBillingState> state) { m_billingState = state; }
    // The member chosen in the filter form, whatever the view mode.
    std::optional<TeamMember> chosenMember() const { return m_chosenMember; }
    void setChosenMember(const std::optional<TeamMember>& member) { m_chosenMember = member; }

    // The member whose data a filtered view shows: the signed-in one in the assigned view
    // mode, else the chosen one.
    std::optional<TeamMember> selectedMember() const;
    // The shown member, else every cached member of the team (none without a team).
    QList<TeamMember> selectedMembers() const;
    // The number on the filter buttons; the period and the projects search do not count.
    int activeFilterCount() const;
    // Clears the selections and sets the view mode to all, each followed by `changed`, and
    // announces once more; keeps the period.
    void reset();

    // The current period of the kind; a custom range rounded to whole minutes.
    void updateDateRange();
    // One period on or back. Only the fixed kinds move: the current kinds and custom stay
    // where they are.
    bool periodMoves() const;
    void nextPeriod() { movePeriod(1); }
    void previousPeriod() { movePeriod(-1); }
    void movePeriod(int step);
    // The period's name in the current locale ("March 2024", "3. Quarter 2024").
    QString periodTitle() const;

    // The state handed to a build of the records list.
    RecordsFilter filter() const;

    // The hourly refresh; a test shortens it instead of waiting an hour.
    QTimer& refreshTimer() const { return *m_refreshTimer; }

private:
    void setPeriod(const QDateTime& start, const QDateTime& end);
    void startDateChanged();
    void endDateChanged();
    void refreshCurrentPeriod();

    DataModel& m_model;
    TeamMemberList& m_membersModel;
    LocalPreferences& m_localPreferences;
    std::unique_ptr<WorkingTimesModel> m_workingTimesModel;
    std::unique_ptr<DateFormatter> m_dateFormatter;
    std::unique_ptr<QTimer> m_refreshTimer;
    QDateTime m_startDate;
    QDateTime m_endDate;
    QString m_projectsSearchTerm;
    std::optional<QString> m_notesSearchTerm;
    std::optional<QStringList> m_selectedTaskIDs;
    std::optional<bool> m_billable;
    std::optional<TaskRecordBillingState> m_billingState;
    std::optional<TeamMember> m_chosenMember;
    CustomDateInterval m_dateMode = CustomDateInterval::month;
    bool m_periodBeingSet = false;
};
