#pragma once

#include "app/Classes/scripting/intents/IntentHandler.h"

// Starts a timer on a task through the time tracker: by `taskID` when it holds a text,
// else by `task`. Answers the task and the running record, or 100 when the tracker started
// nothing.
class StartTimerIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("StartTimer"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    void resolve(const QString& parameter, const IntentParameters& parameters, ResolveReply reply) override;
    QStringList optionParameters() const override;
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};

// Stops every running timer of the local user; answers the one that started first, or 100
// when none runs.
class StopTimerIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("StopTimer"); }
    static QList<ParameterSpec> parameterSpecs() { return {}; }
    void handle(const IntentParameters& parameters, Reply reply) override;
};

// The local user's running records, earliest first.
class GetRunningTimeEntriesIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("GetRunningTimeEntries"); }
    static QList<ParameterSpec> parameterSpecs() { return {}; }
    void handle(const IntentParameters& parameters, Reply reply) override;
};
