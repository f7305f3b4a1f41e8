#pragma once

#include "app/Classes/forms/RecordFormServices.h"
#include "Vellum/Form.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <memory>
#include <optional>

class AData;
class FormElementButton;
class FormElementDatePicker;
class FormElementDropDown;
class FormElementDurationInput;
class FormElementHintText;
class FormElementMultilineTextInput;
class TimedTaskRecord;

// Adds a time record (no records), edits one, or edits several at once (task, member and
// note only, each only when the user changed it). A record of a cluster-mode project is a
// duration on a day; a running record can be stopped through the time tracker. Done writes
// in one undo step and closes with the records; the host saves, except after an edit of
// several records, which is saved at once so that a failure is shown while the form is open
// (Done then writes and saves again).
class TimedTaskRecordForm : public Form {
public:
    // `preselectedData` names the task of a new record when it is a timed task; a
    // preselected date starts a new record there, lasting `preselectedDuration` seconds.
    TimedTaskRecordForm(const RecordFormServices& services,
                        std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                        QList<TimedTaskRecord*> records, AData* preselectedData = nullptr,
                        const std::optional<QDateTime>& preselectedDate = std::nullopt,
                        double preselectedDuration = 0);
    ~TimedTaskRecordForm() override;

    // The edited records; after a new one was saved, that one.
    QList<TimedTaskRecord*> records() const;
    bool isClusterMode() const;
    bool isRunningRecord() const;

    FormElementDropDown& tasksElement() const;
    FormElementDropDown& memberElement() const;
    FormElementDatePicker& startElement() const;
    FormElementDatePicker& endElement() const;
    FormElementDurationInput& durationElement() const;
    FormElementHintText& durationHintElement() const;
    FormElementMultilineTextInput& noteElement() const;
    FormElementButton& stopTimerButton() const;
    FormElementButton& doneButton() const;

private:
    struct Private;
    void setupElements(AData* preselectedData, const std::optional<QDateTime>& preselectedDate,
                       double preselectedDuration);
    void setupValueHandlers();
    void setupButtonHandlers();
    void updateElementsForSelectedTask();
    void updateTimeCoupling();
    void updateDurationHint();
    void stopTimer();
    void done();
    void writeOne(TimedTaskRecord* record, const QString& userID);
    void saveSeveral();

    std::unique_ptr<Private> d;
};
