#pragma once

#include "app/Classes/scripting/intents/IntentHandler.h"

// Adds a task to a project: a timed, mileage or fixed-rate task, a sub-task under `task`,
// or a fixed-rate item in a new group named `expenseGroupName`.
class AddTaskIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("AddTask"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    QStringList optionParameters() const override;
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};

// Adds a project, in a category when one is named; a team category makes a team project.
class AddProjectIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("AddProject"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    QStringList optionParameters() const override { return {QStringLiteral("category")}; }
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};

// Adds a category; a team administrator's categories are the team's.
class AddCategoryIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("AddCategory"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
};
