#pragma once

#include "Vellum/Form.h"

class DataModel;
class FormElementCheckBox;
class FormElementDropDown;
class FormElementDurationInput;

// The first pane of the preferences: appearance, Dock and menu bar, several timers, start
// at login, the shortest record, what the menu-bar helper shows, first weekday, time format,
// working-day length and currency. Per-device settings go to the local preferences, shared
// ones to the synced preferences object; every change is written and announced at once.
class PreferencesGeneralForm : public Form {
public:
    // `autostartChanged` runs after the start-at-login setting changed.
    PreferencesGeneralForm(DataModel& model, std::function<void()> autostartChanged,
                           std::shared_ptr<const FormViewFactoryProtocoll> viewFactory);
    ~PreferencesGeneralForm() override;

    // The shortest-record choices in seconds; 0 switches the rule off.
    static const QList<int>& minRecordChoices();

    FormElementDropDown& appearanceElement() const;
    FormElementCheckBox& multiTimerElement() const;
    FormElementCheckBox& launchAtLoginElement() const;
    FormElementDropDown& minRecordElement() const;
    FormElementCheckBox& showRunningTimeElement() const;
    FormElementCheckBox& showDailyTotalElement() const;
    FormElementCheckBox& showActiveTaskElement() const;
    FormElementCheckBox& showDayProgressElement() const;
    FormElementDropDown& dockBehaviourElement() const;
    FormElementDropDown& timeFormatElement() const;
    FormElementDropDown& weekStartElement() const;
    FormElementDurationInput& workingDayLengthElement() const;
    FormElementDropDown& currencyElement() const;

private:
    struct Private;
    void buildElements();
    void installHandlers();
    void updateWorkingDayVisibility();

    std::unique_ptr<Private> d;
};
