#include "app/Classes/scripting/intents/WorkingHoursIntents.h"

#include "app/Classes/model/DataModel.h"
#include "app/Classes/model/entities/ATaskRecord.h"
#include "app/Classes/model/WorkingTimesModel.h"
#include "app/Classes/shell/World.h"
#include "Plinth/Clock.h"
#include "Plinth/Date.h"

#include <cmath>

using namespace Qt::StringLiterals;

QList<ParameterSpec> WorkedHoursIntentHandler::parameterSpecs() {
    return {{u"timeFrame"_s, ParameterKind::enumeration, ResolveRule::zeroNeedsValue,
             SiriEnumRange<SiriTimeFrame>::last}};
}

double WorkedHoursIntentHandler::roundedHours(double seconds) {
    return std::round(seconds / 3600.0 * 10.0) / 10.0;
}

std::pair<QDateTime, QDateTime> WorkedHoursIntentHandler::period(SiriTimeFrame frame, const QDateTime& now) {
    // The last whole second of the period, plus what is left of that second.
    const auto lastInstant = [](const QDateTime& lastSecond) { return lastSecond.addMSecs(999); };
    switch (frame) {
    case SiriTimeFrame::today:
        return {Date::startOfDay(now), lastInstant(Date::endOfDay(now))};
    case SiriTimeFrame::thisWeek:
        return {Date::startOfWeek(now), lastInstant(Date::endOfWeek(now))};
    case SiriTimeFrame::thisMonth:
        return {Date::startOfMonth(now), lastInstant(Date::endOfMonth(now))};
    case SiriTimeFrame::unknown:
        break;
    }
    return {};
}

void WorkedHoursIntentHandler::handle(const IntentParameters& parameters, Reply reply) {
    whenReady([this, parameters, reply] {
        const int frame = parameters.enumeration(u"timeFrame"_s);
        const auto [from, to] = period(SiriTimeFrame(frame), Clock::now());
        double seconds = 0;
        if (from.isValid()) {
            DataModel::RecordQuery query;
            query.from = from;
            query.to = to;
            query.userID = ATaskRecord::localUserID();
            for (const ATaskRecord* record : model().records(query))
                seconds += record->timeEnd() ? record->roundedDuration() : record->duration();
        }
        reply(IntentResponse::success({{u"hours"_s, roundedHours(seconds)}, {u"timeFrame"_s, frame}}));
    });
}

void GetTodaysWorkingHoursIntentHandler::handle(const IntentParameters&, Reply reply) {
    whenReady([this, reply] {
        const QDateTime now = Clock::now();
        WorkingTimesModel workingTimes(model());
        // Without members both figures are the local user's own.
        const double expected = workingTimes.expectedWorkingTime(now, {});
        const double absent = workingTimes.nonWorkingTime(now, now, {});
        reply(IntentResponse::success({{u"hours"_s, (expected - absent) / 3600.0}}));
    });
}
