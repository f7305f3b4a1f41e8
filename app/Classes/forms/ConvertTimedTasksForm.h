#pragma once

#include "Vellum/Form.h"

#include <functional>
#include <memory>

class AnalyticsTracker;
class DataModel;
class FormElementButton;
class FormElementDropDown;
class TimedTask;

// Turns a timed task into a sub-task of another timed task, or a timed sub-task into a task
// of a project. Only targets of the task's own side can be chosen, never the task itself.
// The conversion is one undo step; the store is saved at once and a sync follows, and the
// form closes only after both, with the new parent as its data. A save that fails is reported and the form
// stays open, so that Done can try the save again.
class ConvertTimedTasksForm : public Form {
public:
    // Runs one full sync, then the completion.
    using SyncAll = std::function<void(std::function<void()> completion)>;

    // Without an analytics tracker nothing is tracked.
    ConvertTimedTasksForm(DataModel& model, SyncAll syncAll, AnalyticsTracker* analytics,
                          std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, TimedTask* task);
    ~ConvertTimedTasksForm() override;

    bool isSubTask() const;
    FormElementDropDown& relatedElement() const;
    FormElementButton& doneButton() const;

private:
    struct Private;
    void buildElements();
    void convert();
    void saveAndSync();
    void showProblem(const QString& text);

    std::unique_ptr<Private> d;
};
