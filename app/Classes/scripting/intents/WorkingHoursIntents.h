#pragma once

#include "app/Classes/scripting/intents/IntentHandler.h"

#include <QtCore/QDateTime>

// Hours the local user recorded today, this week or this month, to one decimal: finished
// records rounded by their task's rule, running ones up to now.
class WorkedHoursIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("WorkedHours"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;

    // Seconds as hours to one decimal, halves away from zero.
    static double roundedHours(double seconds);
    // The period from its first instant up to, not including, the next period's first.
    static std::pair<QDateTime, QDateTime> period(SiriTimeFrame frame, const QDateTime& now);
};

// Hours the local user is expected to work today, less the local user's absences.
class GetTodaysWorkingHoursIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("GetTodaysWorkingHours"); }
    static QList<ParameterSpec> parameterSpecs() { return {}; }
    void handle(const IntentParameters& parameters, Reply reply) override;
};
