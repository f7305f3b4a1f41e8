#include "app/Classes/scripting/intents/RecordIntents.h"

#include "app/Classes/model/AccessRights.h"
#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATask.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/entities/MileageTask.h"
#include "app/Classes/model/entities/MileageTaskRecord.h"
#include "app/Classes/model/entities/TimedTask.h"
#include "app/Classes/model/entities/TimedTaskRecord.h"
#include "app/Classes/model/FieldBounds.h"
#include "app/Classes/shell/World.h"
#include "app/Classes/tracking/TimeTracker.h"

using namespace Qt::StringLiterals;

namespace {

QVariant payload(ManagedObject* object) {
    return QVariant::fromValue(object);
}

} // namespace

QList<ParameterSpec> AddNoteIntentHander::parameterSpecs() {
    return {{u"note"_s, ParameterKind::text, ResolveRule::nonEmptyOrNeedsValue}};
}

void AddNoteIntentHander::handle(const IntentParameters& parameters, Reply reply) {
    const std::optional<QString> note = parameters.text(u"note"_s);
    if (!note) {
        reply(IntentResponse::failure(u"The note is missing."_s));
        return;
    }
    whenReady([this, note, reply] {
        const QList<ATaskRecord*> running = model().runningRecords(TaskType::all);
        if (running.isEmpty()) {
            reply(IntentResponse::failure(u"No timer is running."_s, IntentCode::failureNoRunningTimer));
            return;
        }
        ATaskRecord* record = running.first();
        if (!AccessRights::canEdit(record)) {
            reply(IntentResponse::failure(u"The record may not be changed."_s));
            return;
        }
        const QString old = record->stringValue(u"note"_s);
        record->setValue(u"note"_s, old.isEmpty() ? *note : old + QLatin1Char('\n') + *note);
        saveAndReply(reply, [this, record] {
            return IntentResponse::success({{u"timeEntry"_s, siri().timeEntry(*record)}});
        });
    });
}

QList<ParameterSpec> AddTimeIntentHandler::parameterSpecs() {
    return {{u"category"_s, ParameterKind::object},
            {u"project"_s, ParameterKind::object},
            {u"task"_s, ParameterKind::object},
            {u"from"_s, ParameterKind::date, ResolveRule::successOrNeedsValue},
            {u"to"_s, ParameterKind::date, ResolveRule::successOrNeedsValue},
            {u"taskID"_s, ParameterKind::text}};
}

void AddTimeIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    const std::optional<QDateTime> from = parameters.date(u"from"_s);
    const std::optional<QDateTime> to = parameters.date(u"to"_s);
    if (!from || !to) {
        reply(IntentResponse::failure(u"Both \"from\" and \"to\" are needed."_s));
        return;
    }
    if (const QString error = recordTimesError(from, to); !error.isEmpty()) {
        reply(IntentResponse::failure(error));
        return;
    }
    whenReady([this, parameters, from, to, reply] {
        ATask* task = taskByIDOrObject(parameters, u"taskID"_s, u"task"_s);
        if (!task) {
            reply(IntentResponse::failure(u"No such task."_s));
            return;
        }
        ATaskRecord* record = nullptr;
        if (auto* timed = dynamic_cast<TimedTask*>(task))
            record = model().createTimedTaskRecord(timed);
        else if (auto* mileage = dynamic_cast<MileageTask*>(task))
            record = model().createMileageTaskRecord(mileage);
        if (!record) {
            reply(IntentResponse::failure(u"Time can be added to timed and mileage tasks only."_s));
            return;
        }
        record->setValue(u"timeStart"_s, *from);
        record->setValue(u"timeEnd"_s, *to);
        saveAndReply(reply, [this, record] {
            model().performAction(DataModel::Event::taskRecordChanged, payload(record));
            return IntentResponse::success({{u"timeEntry"_s, siri().timeEntry(*record)}});
        });
    });
}

void AddTimeIntentHandler::resolve(const QString& parameter, const IntentParameters& parameters,
                                   ResolveReply reply) {
    if (parameter == u"project"_s && parameters.has(u"task"_s)) {
        resolveProjectOfTask(parameters, IntentResolution::notRequired(), std::move(reply));
        return;
    }
    IntentHandler::resolve(parameter, parameters, std::move(reply));
}

QStringList AddTimeIntentHandler::optionParameters() const {
    return {u"category"_s, u"project"_s, u"task"_s};
}

void AddTimeIntentHandler::provideOptions(const QString& parameter, const IntentParameters& parameters,
                                          OptionsReply reply) {
    if (parameter == u"task"_s && !parameters.identifier(u"project"_s)) {
        reply({});
        return;
    }
    whenReady([this, parameter, parameters, reply] {
        const DataFilter filter = optionFilter(ProjectState::active, true);
        if (parameter == u"category"_s) {
            reply(categoryOptions(filter));
        } else if (parameter == u"project"_s) {
            const std::optional<QString> category = parameters.identifier(u"category"_s);
            reply(projectOptions(category ? QStringList{*category} : QStringList(), filter));
        } else {
            reply(taskOptions({*parameters.identifier(u"project"_s)}, filter));
        }
    });
}

QList<ParameterSpec> SetTimeEntryValuesIntentHandler::parameterSpecs() {
    return {{u"timeEntry"_s, ParameterKind::object},
            {u"detail"_s, ParameterKind::enumeration, ResolveRule::zeroNeedsValue,
             SiriEnumRange<SiriTimeEntryDetail>::last},
            {u"startTime"_s, ParameterKind::date, ResolveRule::successOrNeedsValue},
            {u"endTime"_s, ParameterKind::date, ResolveRule::successOrNeedsValue},
            {u"note"_s, ParameterKind::text, ResolveRule::successOrNeedsValue},
            {u"traveledDistance"_s, ParameterKind::length, ResolveRule::successOrNeedsValue},
            {u"timeEntryID"_s, ParameterKind::text}};
}

void SetTimeEntryValuesIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        ATaskRecord* record = recordByIDOrObject(parameters, u"timeEntryID"_s, u"timeEntry"_s);
        if (!record) {
            reply(IntentResponse::failure(u"No such time entry."_s));
            return;
        }
        if (!AccessRights::canEdit(record)) {
            reply(IntentResponse::failure(u"The record may not be changed."_s));
            return;
        }
        const auto detail = SiriTimeEntryDetail(parameters.enumeration(u"detail"_s));
        const bool timed = dynamic_cast<TimedTaskRecord*>(record);
        const bool mileage = dynamic_cast<MileageTaskRecord*>(record);
        switch (detail) {
        case SiriTimeEntryDetail::startTime:
        case SiriTimeEntryDetail::endTime: {
            const bool start = detail == SiriTimeEntryDetail::startTime;
            const std::optional<QDateTime> date = parameters.date(start ? u"startTime"_s : u"endTime"_s);
            if (!timed) {
                reply(IntentResponse::failure(u"Only time entries have a start and an end to set."_s));
                return;
            }
            if (!date) {
                reply(IntentResponse::failure(start ? u"The start is missing."_s : u"The end is missing."_s));
                return;
            }
            if (const QString error =
                    recordTimesError(start ? date : record->timeStart(), start ? record->timeEnd() : date);
                !error.isEmpty()) {
                reply(IntentResponse::failure(error));
                return;
            }
            const bool running = !record->timeEnd();
            record->setValue(start ? u"timeStart"_s : u"timeEnd"_s, *date);
            // A timer given an end stops as one stopped in the window.
            if (running && !start)
                world().timeTracker().ended(record);
            break;
        }
        case SiriTimeEntryDetail::note:
            if (!parameters.has(u"note"_s)) {
                reply(IntentResponse::failure(u"The note is missing."_s));
                return;
            }
            record->setValue(u"note"_s, *parameters.text(u"note"_s));
            break;
        case SiriTimeEntryDetail::traveledDistance: {
            const std::optional<double> meters = parameters.meters(u"traveledDistance"_s);
            const QString error =
                !mileage  ? u"Only trips have a distance."_s
                : !meters ? u"The distance is missing."_s
                          : FieldBounds::check(u"traveledDistance"_s, *meters, u"traveledDistance"_s);
            if (!error.isEmpty()) {
                reply(IntentResponse::failure(error));
                return;
            }
            record->setValue(u"traveledDistance"_s, *meters);
            break;
        }
        case SiriTimeEntryDetail::unknown:
            reply(IntentResponse::failure(u"Say which value to change."_s));
            return;
        }
        const int rawDetail = int(detail);
        saveAndReply(reply, [this, record, rawDetail] {
            model().performAction(DataModel::Event::taskRecordChanged, payload(record));
            return IntentResponse::success(
                {{u"detail"_s, rawDetail}, {u"timeEntry"_s, siri().timeEntry(*record)}});
        });
    });
}

QList<ParameterSpec> DeleteTimeEntriesIntentHandler::parameterSpecs() {
    return {{u"timeEntries"_s, ParameterKind::objectList}};
}

void DeleteTimeEntriesIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    if (!parameters.has(u"timeEntries"_s)) {
        reply(IntentResponse::failure(u"The time entries to delete are missing."_s));
        return;
    }
    whenReady([this, parameters, reply] {
        QList<ATaskRecord*> records;
        for (const QString& identifier : parameters.identifiers(u"timeEntries"_s)) {
            ATaskRecord* record = fetchRecord(identifier);
            if (record && AccessRights::canDelete(record) && !records.contains(record))
                records.append(record);
        }
        model().deleteRecords(records, true);
        const qsizetype count = records.size();
        saveAndReply(reply, [this, count] {
            model().performAction(DataModel::Event::taskRecordChanged);
            return IntentResponse::success({{u"totalCount"_s, count}});
        });
    });
}
