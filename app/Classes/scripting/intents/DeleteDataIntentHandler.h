#pragma once

#include "app/Classes/scripting/intents/IntentHandler.h"

// Deletes the tasks named in `tasks`, else the projects in `projects`, else the categories
// in `categories` with their projects; answers how many objects it deleted.
class DeleteDataIntentHandler : public IntentHandler {
public:
    using IntentHandler::IntentHandler;
    QString name() const override { return QStringLiteral("DeleteData"); }
    static QList<ParameterSpec> parameterSpecs();
    void handle(const IntentParameters& parameters, Reply reply) override;
    QStringList optionParameters() const override;
    void provideOptions(const QString& parameter, const IntentParameters& parameters,
                        OptionsReply reply) override;
};
