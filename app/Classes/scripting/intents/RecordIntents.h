#pragma once

#include "app/Classes/scripting/intents/IntentHandler.h"

// Appends a line to the note of the local user's running record that started first; 100
// when no timer runs.
class AddNoteIntentHander : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("AddNoteIntentHander"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
};

// Adds a finished record from `from` to `to` on a timed or mileage task.
class AddTimeIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("AddTime"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    void resolve(const QString& parameter, const IntentParameters& parameters, ResolveReply reply) override;
    QStringList optionParameters() const override;
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};

// Changes the start or end of a time record, the note of any record or the distance of a
// trip, as `detail` chooses.
class SetTimeEntryValuesIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("SetTimeEntryValues"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
};

// Deletes the records named in `timeEntries` that the user may delete, by the window's rule;
// answers how many it deleted.
class DeleteTimeEntriesIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("DeleteTimeEntries"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
};
