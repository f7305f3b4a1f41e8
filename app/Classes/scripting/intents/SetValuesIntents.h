#pragma once

#include "app/Classes/scripting/intents/IntentHandler.h"

// Each changes the one value of one object that `detail` chooses, from the parameter of
// that value, and answers the object with the detail. A detail that changes nothing (none
// given, a value the object's kind lacks, a missing value) is a failure.

class SetCategoryValuesIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("SetCategoryValues"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    QStringList optionParameters() const override { return {QStringLiteral("category")}; }
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};

class SetProjectValuesIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("SetProjectValues"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    QStringList optionParameters() const override;
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};

class SetTaskValuesIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("SetTaskValues"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    void resolve(const QString& parameter, const IntentParameters& parameters, ResolveReply reply) override;
    QStringList optionParameters() const override;
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};
