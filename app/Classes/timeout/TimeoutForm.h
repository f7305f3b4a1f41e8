#pragma once

#include "Vellum/Form.h"

#include <QtCore/QDateTime>

class ATask;
class DataModel;
class FormElementButton;
class FormElementDropDown;
class FormElementHintText;
class FormRadioButtonCore;
class TimeTracker;

// Asks what to do with an idle period the time tracker found: keep the time, drop it, switch
// to another task from the start of the idle period on, or book the idle period to another
// task and go on with the one that was timed. Every answer but the first is one undo step;
// each answer clears the tracker's pending timeout and closes the form.
class TimeoutForm : public Form {
public:
    // `task` is the task whose timer ran when the idle period began at `timeoutTime`.
    TimeoutForm(DataModel& model, TimeTracker& timeTracker,
                std::shared_ptr<const FormViewFactoryProtocoll> viewFactory, const QDateTime& timeoutTime,
                ATask* task);
    ~TimeoutForm() override;

    Layout layout() const override { return Layout::topHeaders; }

    FormElementHintText& hintElement() const;
    // The answers 1 to 4.
    FormRadioButtonCore& choice(int number) const;
    // The other task of answers 3 and 4; in the form only under the answer that uses it.
    const std::shared_ptr<FormElementDropDown>& taskChooseElement() const;
    FormElementButton& doneElement() const;

private:
    struct Private;
    void choiceClicked();
    void doneClicked();
    void addTaskItems();

    std::unique_ptr<Private> d;
};
