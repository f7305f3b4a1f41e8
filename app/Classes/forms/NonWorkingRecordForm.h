#pragma once

#include "app/Classes/forms/RecordFormServices.h"
#include "Vellum/Form.h"

#include <QtCore/QDateTime>

#include <memory>
#include <optional>

class AData;
class FormElementButton;
class FormElementCheckBox;
class FormElementDropDown;
class FormElementDurationInput;
class FormElementFromToDatePicker;
class FormElementHintText;
class FormElementTextInput;
class NonWorkingRecord;
class TeamMember;

// Adds or edits one absence. Within one day an absence of one member starts at 09:00 and
// lasts the entered time, at most the member's expected working time of that day; over
// several days, or for all members, it covers the whole days. An administrator chooses the
// member and whether the absence stays open to the member. The elements come once the team's
// members have arrived. Done writes in one undo step and closes with the absence.
class NonWorkingRecordForm : public Form {
public:
    NonWorkingRecordForm(const RecordFormServices& services,
                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, NonWorkingRecord* record,
                         AData* preselectedData = nullptr,
                         const std::optional<QDateTime>& preselectedDate = std::nullopt);
    ~NonWorkingRecordForm() override;

    // The edited absence; after a new one was saved, that one.
    NonWorkingRecord* record() const;

    FormElementDropDown& typeElement() const;
    FormElementFromToDatePicker& startAndDueDateElement() const;
    FormElementDurationInput& durationElement() const;
    FormElementHintText& durationHintElement() const;
    FormElementDropDown& userElement() const;
    FormElementTextInput& noteElement() const;
    FormElementCheckBox& adminLockElement() const;
    FormElementButton& doneButton() const;

private:
    struct Private;
    void setupElements(const QList<TeamMember>& members);
    void setupValueHandlers();
    void updateMemberElements();
    void updateAdminLockTitle();
    void updateDurationHint();
    void addActions();
    void done();

    std::unique_ptr<Private> d;
};
