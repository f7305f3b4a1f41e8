#pragma once

#include "Plinth/JavaScript/ScriptValue.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

// Runs one plug-in script in a fresh engine: the caller's parameters and helpers become
// global variables next to "utils", and an exception that the script does not catch is
// logged and handed to the exception handler. Copies are independent; no engine outlives
// the values a run hands back.
class JavaScriptPlugin {
public:
    using ExceptionHandler = std::function<void(const ScriptValue& exception)>;

    JavaScriptPlugin(const QString& baseURL, const QHash<QString, QString>& localization);

    QString baseURL() const { return m_baseURL; }
    QHash<QString, QString> localization() const { return m_localization; }

    ExceptionHandler exceptionHandler() const { return m_exceptionHandler; }
    void setExceptionHandler(ExceptionHandler handler) { m_exceptionHandler = std::move(handler); }

    // The value of the script, undefined after an uncaught exception, nothing when no engine
    // could be made. Helpers hide parameters and "utils" of the same name; QObjects among them
    // offer their invokable methods and stay owned by the caller, who keeps them alive for as
    // long as script values of the run are held.
    std::optional<ScriptValue> execute(const QString& script, const QVariantMap& parameters,
                                       const QVariantMap& helpers) const;

private:
    QString m_baseURL;
    QHash<QString, QString> m_localization;
    ExceptionHandler m_exceptionHandler;
};
