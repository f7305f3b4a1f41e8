#pragma once

#include "app/Classes/forms/RecordFormServices.h"
#include "Vellum/Form.h"

#include <QtCore/QDateTime>

#include <memory>
#include <optional>

class AData;
class FormElementButton;
class FormElementDatePicker;
class FormElementDistanceInput;
class FormElementDropDown;
class FormElementDurationInput;
class FormElementHintText;
class FormElementMultilineTextInput;
class MileageTaskRecord;

// Adds or edits one trip: its mileage task, member, start, end, duration, distance (in the
// locale's unit, stored in metres) and note, with the addresses the trip was recorded at. A
// running trip keeps running on Done unless the user set its end or stopped it with the stop
// button, which goes through the time tracker. Done writes in one undo step and closes with
// the record.
class MileageTaskRecordForm : public Form {
public:
    // `preselectedData` names the task of a new trip when it is a mileage task.
    MileageTaskRecordForm(const RecordFormServices& services,
                          std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, MileageTaskRecord* record,
                          AData* preselectedData = nullptr,
                          const std::optional<QDateTime>& preselectedDate = std::nullopt);
    ~MileageTaskRecordForm() override;

    // The edited trip; after a new one was saved, that one.
    MileageTaskRecord* record() const;

    FormElementDropDown& tasksElement() const;
    FormElementDropDown& memberElement() const;
    FormElementDatePicker& startElement() const;
    FormElementDatePicker& endElement() const;
    FormElementDurationInput& durationElement() const;
    FormElementDistanceInput& distanceElement() const;
    // In the form only when the trip's start and end addresses are known.
    FormElementHintText& travelInfoElement() const;
    FormElementMultilineTextInput& noteElement() const;
    FormElementButton& stopTimerButton() const;
    FormElementButton& doneButton() const;

private:
    struct Private;
    void buildElements(AData* preselectedData, const std::optional<QDateTime>& preselectedDate);
    void linkElements();
    void setupHandlers();
    void taskChanged();
    void stopTimer();
    void save();

    std::unique_ptr<Private> d;
};
