#pragma once

#include "app/Classes/scripting/intents/IntentHandler.h"

// The read-only intents. Each answers its list and "totalCount"; criteria that match
// nothing, an unknown identifier or scope included, give an empty list.

// Projects by `projectID`, or by name, archived state and due window; then of `category`.
class GetProjectsIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("GetProjects"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    QStringList optionParameters() const override { return {QStringLiteral("category")}; }
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};

// Tasks and sub-tasks by `taskID`, or by category, project, name, kind, completion,
// billing and due window.
class GetTasksIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("GetTasks"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    QStringList optionParameters() const override;
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};

// Records by `timeEntryID`, or of whole days from `from` to `to` (now where one is
// missing), in a task, project or category, of a member, a billing state and a note.
class GetTimeEntriesIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("GetTimeEntries"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    void resolve(const QString& parameter, const IntentParameters& parameters, ResolveReply reply) override;
    QStringList optionParameters() const override;
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};

// Categories by `categoryID`, or by name and archived state.
class GetCategoriesIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("GetCategories"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
};

// The team's members whose e-mail address (else name) contains the text, in any case.
class GetTeamMembersIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("GetTeamMembers"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
};
