#include "Plinth/JavaScript/JavaScriptPlugin.h"

#include "Plinth/JavaScript/JavaScriptBridge.h"
#include "Plinth/JavaScript/JavaScriptUtils.h"
#include "Plinth/Logger.h"

#include <JavaScriptCore/JavaScript.h>

namespace {

void setGlobal(JSGlobalContextRef context, const QString& name, JSValueRef value) {
    JSStringRef key = JavaScriptBridge::makeString(name);
    JSObjectSetProperty(context, JSContextGetGlobalObject(context), key, value, kJSPropertyAttributeNone,
                        nullptr);
    JSStringRelease(key);
}

void setGlobals(JSGlobalContextRef context, const QVariantMap& values) {
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        setGlobal(context, it.key(), JavaScriptBridge::toScript(context, it.value()));
}

} // namespace

JavaScriptPlugin::JavaScriptPlugin(const QString& baseURL, const QHash<QString, QString>& localization)
    : m_baseURL(baseURL), m_localization(localization) {}

std::optional<ScriptValue> JavaScriptPlugin::execute(const QString& script, const QVariantMap& parameters,
                                                     const QVariantMap& helpers) const {
    JSContextGroupRef machine = JSContextGroupCreate();
    if (!machine)
        return std::nullopt;
    JSGlobalContextRef context = JSGlobalContextCreateInGroup(machine, nullptr);
    JSContextGroupRelease(machine);
    if (!context)
        return std::nullopt;

    setGlobals(context, parameters);
    // The handler in force when the run starts is the one that hears of its errors.
    const ExceptionHandler handler = m_exceptionHandler;
    auto* utils = new JavaScriptUtils(QStringLiteral("Velt"), m_baseURL, m_localization);
    setGlobal(context, QStringLiteral("utils"), JavaScriptBridge::wrap(context, utils, true));
    setGlobals(context, helpers);

    JSStringRef source = JavaScriptBridge::makeString(script);
    JSValueRef exception = nullptr;
    JSValueRef result = JSEvaluateScript(context, source, nullptr, nullptr, 1, &exception);
    JSStringRelease(source);

    if (exception) {
        const QString text = JavaScriptBridge::toText(context, exception)
                                 .value_or(QStringLiteral("A script exception without a text"));
        Logger::log(text, __FILE__, "execute(script:parameters:helpers:)", __LINE__, true);
        if (handler)
            handler(ScriptValue(context, exception));
    }
    ScriptValue value(context, result ? result : JSValueMakeUndefined(context));
    JSGlobalContextRelease(context);
    return value;
}
