#include "app/Classes/timeout/TimeoutForm.h"

#include "app/Classes/model/CoreDataCoordinator.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/Project.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/settings/DateFormatter.h"
#include "app/Classes/tracking/TimeTracker.h"

#include "Plinth/Clock.h"
#include "Plinth/CoreData/ObjectContextConvenience.h"
#include "Plinth/Localization.h"
#include "Vellum/FormElementButton.h"
#include "Vellum/FormElementDropDown.h"
#include "Vellum/FormElementHintText.h"
#include "Vellum/FormRadioButtonCore.h"
#include "Vellum/FormRadioGroup.h"
#include "Vellum/FormViewFactoryProtocoll.h"

#include <QtCore/QPointer>

namespace {

QString timeString(const QDateTime& date) {
    DateFormatter formatter;
    formatter.setDateStyle(DateFormatter::Style::none);
    formatter.setTimeStyle(DateFormatter::Style::shortStyle);
    return formatter.string(date);
}

// Open projects, with every task listed whether completed or not, so that the form leaves
// out completed ones itself.
DataFilter taskListFilter() {
    DataFilter filter;
    filter.projectState = ProjectState::active;
    return filter;
}

} // namespace

struct TimeoutForm::Private {
    DataModel& model;
    TimeTracker& timeTracker;
    ATask* task;
    QDateTime timeoutTime;
    QString timeoutTimeString;
    std::shared_ptr<FormElementHintText> hintElement;
    std::shared_ptr<FormRadioButtonCore> choices[4];
    std::shared_ptr<FormElementDropDown> taskChooseElement;
    std::shared_ptr<FormElementButton> doneElement;
};

TimeoutForm::TimeoutForm(DataModel& model, TimeTracker& timeTracker,
                         std::shared_ptr<const FormViewFactoryProtocoll> viewFactory,
                         const QDateTime& timeoutTime, ATask* task)
    : Form(localized(QStringLiteral("TimeoutTitle")).arg(timeString(timeoutTime)), viewFactory, 420.0, 0.7),
      d(new Private{model, timeTracker, task, timeoutTime, timeString(timeoutTime), {}, {}, {}, {}}) {
    d->hintElement = viewFactory->hintText();
    d->taskChooseElement = viewFactory->dropDown();
    d->doneElement = viewFactory->button();

    d->hintElement->setBig(true);
    d->hintElement->setValue(localized(QStringLiteral("TimeoutMessage")));
    add(d->hintElement);

    // The four answers exclude each other.
    const auto group = std::make_shared<FormRadioGroup>();
    const QString titles[4] = {
        localized(QStringLiteral("TimeoutRadio1")),
        localized(QStringLiteral("TimeoutRadio2")).arg(d->timeoutTimeString),
        localized(QStringLiteral("TimeoutRadio3")).arg(d->timeoutTimeString),
        localized(QStringLiteral("TimeoutRadio4")),
    };
    QPointer<TimeoutForm> self(this);
    for (int i = 0; i < 4; ++i) {
        d->choices[i] = viewFactory->radioButton();
        d->choices[i]->setTitle(titles[i]);
        d->choices[i]->setValue(i == 0);
        group->add(d->choices[i]);
        d->choices[i]->setValueChanged([self](FormElement&) {
            if (self)
                self->choiceClicked();
        });
        add(d->choices[i]);
    }

    addTaskItems();
    d->taskChooseElement->setSelectedValue(task ? std::optional(task->uniqueID()) : std::nullopt);

    d->doneElement->setTitle(localized(QStringLiteral("TimeoutOkButton")));
    d->doneElement->setButtonClickedHandler([self](FormElementButton&) {
        if (self)
            self->doneClicked();
    });
    add(d->doneElement);
    setDefaultButton(d->doneElement);
}

TimeoutForm::~TimeoutForm() = default;

FormElementHintText& TimeoutForm::hintElement() const {
    return *d->hintElement;
}

FormRadioButtonCore& TimeoutForm::choice(int number) const {
    return *d->choices[number - 1];
}

const std::shared_ptr<FormElementDropDown>& TimeoutForm::taskChooseElement() const {
    return d->taskChooseElement;
}

FormElementButton& TimeoutForm::doneElement() const {
    return *d->doneElement;
}

void TimeoutForm::addTaskItems() {
    FormElementDropDown& list = *d->taskChooseElement;
    list.addItem(FormItem(localized(QStringLiteral("TimeRecordSelectTask")), QString(), false, 0));
    const DataFilter filter = taskListFilter();
    for (Project* project : d->model.projects(filter, false)) {
        list.addItem(FormItem(project->name(), project->uniqueID(), false, 0));
        for (ATask* task : project->sortedTasks(filter)) {
            if (!dynamic_cast<TimedTask*>(task) || task->completedDate())
                continue;
            const QList<ATask*> subtasks = task->sortedSubtasks(filter);
            // The tracker times no task that has sub-tasks.
            list.addItem(FormItem(task->name(), task->uniqueID(), subtasks.isEmpty(), 1));
            for (ATask* subtask : subtasks)
                if (!subtask->completedDate())
                    list.addItem(FormItem(subtask->name(), subtask->uniqueID(), true, 2));
        }
    }
}

void TimeoutForm::choiceClicked() {
    remove(d->taskChooseElement);
    if (d->choices[2]->value())
        insertAfter(d->taskChooseElement, *d->choices[2]);
    else if (d->choices[3]->value())
        insertAfter(d->taskChooseElement, *d->choices[3]);
}

void TimeoutForm::doneClicked() {
    int answer = 0;
    for (int i = 0; i < 4 && answer == 0; ++i)
        if (d->choices[i]->value())
            answer = i + 1;
    if (answer != 0) {
        d->timeTracker.clearTimeout();
        if (answer > 1) {
            d->model.beginUndoGroup(localized(QStringLiteral("ProjectContextInteractionStopTimer")));
            ObjectContext& context = *d->model.coreDataCoordinator().viewContext();
            TimedTask* other = nullptr;
            if (const std::optional<QString> id = d->taskChooseElement->selectedValue(); id && !id->isEmpty())
                other = dynamic_cast<TimedTask*>(fetch(context, TimedTask::entityName(), *id));
            // A timer on the other task started after the user came back already holds part of
            // the idle period's booking: it takes the booking's start rather than run beside it.
            QString lateRecordID;
            if (answer == 4 && other) {
                other->updatedCache();
                if (const ATaskRecord* running = other->cache().activeRecord;
                    running && running->timeStart() && *running->timeStart() > d->timeoutTime)
                    lateRecordID = running->uniqueID();
            }
            d->timeTracker.stopAll(d->timeoutTime);
            if (answer == 3 && other) {
                d->timeTracker.start(other);
            } else if (answer == 4) {
                auto* late =
                    lateRecordID.isEmpty()
                        ? nullptr
                        : dynamic_cast<ATaskRecord*>(fetch(context, ATaskRecord::entityName(), lateRecordID));
                if (late) {
                    late->setValue(QStringLiteral("timeStart"), d->timeoutTime);
                } else if (other) {
                    TimedTaskRecord* booked = d->model.createTimedTaskRecord(other);
                    booked->setValue(QStringLiteral("timeStart"), d->timeoutTime);
                    booked->setValue(QStringLiteral("timeEnd"), Clock::now());
                }
                d->timeTracker.start(d->task);
            }
            d->model.endUndoGroup();
        }
    }
    performAction(Event::close);
}
