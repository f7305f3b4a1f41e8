#pragma once

#include "app/Classes/forms/PreferencesConfigureWorkingTimesForm.h"
#include "app/Classes/model/team/TeamMember.h"
#include "app/Classes/settings/HistoricWorkingTime.h"
#include "app/Classes/settings/WorkingTime.h"
#include "Vellum/Form.h"

#include <functional>
#include <optional>

class APIClient;
class DataModel;
class FormElementSeparator;
class TeamMembersModel;
struct WorldFormatter;

// The working times of one person: the week that applies now, shown inline and locked
// until the user decides to start new times on a chosen day or to correct the current
// ones, and the earlier periods, each opened in a pushed period form. For no member the
// pane edits the user's own times in the synced preferences and also sends them to the
// signed-in team; for a member it sends them to the team server (and writes the synced
// preferences too when the member is the user). Edits are taken over when confirmed, and
// when the pane goes with them still open; a period form left without confirming loses its
// edits. A stored history that does not decode is kept as it is and reported; periods that
// run backwards or overlap, and days typed below 0 h or above 24 h, are refused.
class PreferencesWorkingTimesForm : public Form {
public:
    using EditMode = WorkingTimesEditMode;

    struct Services {
        DataModel& model;
        const WorldFormatter& formatter;
        // None: the times go to no server.
        APIClient* apiClient = nullptr;
        TeamMembersModel* members = nullptr;
        // Starts a full sync; the completion may be empty.
        std::function<void(std::function<void()> completion)> syncAll;
    };

    PreferencesWorkingTimesForm(Services services, std::optional<TeamMember> member,
                                std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PreferencesWorkingTimesForm() override;

    // Rebuilds the rows and the current form, locked; a pushed period form left without
    // confirming loses its edits.
    void viewWillAppear() override;
    void update(EditMode editMode);
    void save();

    // What the user pressed.
    void historicRowPressed(qsizetype index);
    void periodConfirmed();
    void periodDeleteRequested();
    void currentLockPressed();
    void decisionMade(bool newPeriod);
    void currentConfirmed();

    const std::optional<TeamMember>& member() const;
    const WorkingTime& currentWorkingTimes() const;
    // Oldest start first.
    const QList<HistoricWorkingTime>& historicWorkingTimes() const;
    // The stored history could not be read: it is kept and not written.
    bool historyUnreadable() const;
    PreferencesConfigureWorkingTimesForm& currentWorkingTimesForm() const;
    const std::shared_ptr<PreferencesConfigureWorkingTimesForm>& workingTimesTimesSubForm() const;
    const QList<std::shared_ptr<FormElement>>& workingTimeSelectionElements() const;
    FormElementSeparator& workingTimeSelectionSeparator() const;

private:
    void buildElements();
    void connectSubForms();
    void readStoredTimes();
    // Takes over the confirmed edits of `form`; false, with the reason shown on the form,
    // when they are refused.
    bool applyChanges(PreferencesConfigureWorkingTimesForm& form);
    // The message key that refuses `period` at `replacing` (none for an added period).
    std::optional<QString> refusal(const HistoricWorkingTime& period,
                                   std::optional<qsizetype> replacing) const;
    // Shows the localized text of `key`, or the text itself, where the user sees `form`:
    // on the pushed period form, or on this pane for the current times shown inline.
    void refuse(Form& form, const QString& key);
    void refuseWithText(Form& form, const QString& text);
    void sendToServer();

    struct Private;
    std::unique_ptr<Private> d;
};
