#include "app/Classes/scripting/intents/TimerIntents.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/tracking/TimeTracker.h"
#include "Plinth/Clock.h"

using namespace Qt::StringLiterals;

QList<ParameterSpec> StartTimerIntentHandler::parameterSpecs() {
    return {{u"category"_s, ParameterKind::object},
            {u"project"_s, ParameterKind::object},
            {u"task"_s, ParameterKind::object},
            {u"taskID"_s, ParameterKind::text}};
}

void StartTimerIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        ATask* task = taskByIDOrObject(parameters, u"taskID"_s, u"task"_s);
        if (!task) {
            reply(IntentResponse::failure(u"No such task."_s));
            return;
        }
        ATaskRecord* record = world().timeTracker().start(task);
        if (!record) {
            reply(IntentResponse::failure(u"The timer of this task cannot be started."_s,
                                          IntentCode::failureTimerNotStarted));
            return;
        }
        saveAndReply(reply, [this, task, record] {
            const SiriObjects objects = siri();
            return IntentResponse::success(
                {{u"task"_s, objects.task(*task)}, {u"timeEntry"_s, objects.timeEntry(*record)}});
        });
    });
}

void StartTimerIntentHandler::resolve(const QString& parameter, const IntentParameters& parameters,
                                      ResolveReply reply) {
    if (parameter == u"project"_s && parameters.has(u"task"_s)) {
        resolveProjectOfTask(parameters, IntentResolution::notRequired(), std::move(reply));
        return;
    }
    IntentHandler::resolve(parameter, parameters, std::move(reply));
}

QStringList StartTimerIntentHandler::optionParameters() const {
    return {u"category"_s, u"project"_s, u"task"_s};
}

void StartTimerIntentHandler::provideOptions(const QString& parameter, const IntentParameters& parameters,
                                             OptionsReply reply) {
    if (parameter == u"task"_s && !parameters.identifier(u"project"_s)) {
        reply({});
        return;
    }
    whenReady([this, parameter, parameters, reply] {
        if (parameter == u"category"_s) {
            reply(categoryOptions(optionFilter(ProjectState::all, true)));
        } else if (parameter == u"project"_s) {
            const std::optional<QString> category = parameters.identifier(u"category"_s);
            reply(projectOptions(category ? QStringList{*category} : QStringList(),
                                 optionFilter(ProjectState::active, true)));
        } else {
            reply(taskOptions({*parameters.identifier(u"project"_s)},
                              optionFilter(ProjectState::active, true)));
        }
    });
}

void StopTimerIntentHandler::handle(const IntentParameters&, Reply reply) {
    whenReady([this, reply] {
        TimeTracker& tracker = world().timeTracker();
        const QList<ATaskRecord*> running = model().runningRecords(TaskType::all);
        if (running.isEmpty() || !running.first()->relatedTask()) {
            reply(IntentResponse::failure(u"No timer is running."_s, IntentCode::failureNoRunningTimer));
            return;
        }
        ATaskRecord* first = running.first();
        ATask* task = first->relatedTask();
        // Held by identifier: a record shorter than the minimum is deleted by the stop.
        const QVariantMap runningEntry = siri().timeEntry(*first);
        const QString recordID = first->uniqueID();
        tracker.stopAll(Clock::now());
        saveAndReply(reply, [this, task, recordID, runningEntry] {
            const SiriObjects objects = siri();
            ATaskRecord* stopped = fetchRecord(recordID);
            return IntentResponse::success(
                {{u"task"_s, objects.task(*task)},
                 {u"timeEntry"_s, stopped ? objects.timeEntry(*stopped) : runningEntry}});
        });
    });
}

void GetRunningTimeEntriesIntentHandler::handle(const IntentParameters&, Reply reply) {
    whenReady([this, reply] {
        const SiriObjects objects = siri();
        QVariantList entries;
        for (const ATaskRecord* record : model().runningRecords(TaskType::all))
            entries.append(objects.timeEntry(*record));
        reply(IntentResponse::success({{u"timeEntries"_s, entries}, {u"totalCount"_s, entries.size()}}));
    });
}
