#include "Plinth/JavaScript/ScriptValue.h"

#include "Plinth/JavaScript/JavaScriptBridge.h"

#include <JavaScriptCore/JavaScript.h>

#include <vector>

struct ScriptValue::Holder {
    JSGlobalContextRef context = nullptr;
    JSValueRef value = nullptr;

    Holder(JSContextRef ctx, JSValueRef v) : context(JSContextGetGlobalContext(ctx)), value(v) {
        JSGlobalContextRetain(context);
        JSValueProtect(context, value);
    }
    ~Holder() {
        JSValueUnprotect(context, value);
        JSGlobalContextRelease(context);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
};

ScriptValue::ScriptValue() = default;

ScriptValue::ScriptValue(JSContextRef context, JSValueRef value) {
    if (context && value)
        d = std::make_shared<Holder>(context, value);
}

bool ScriptValue::isUndefined() const {
    return !d || JSValueIsUndefined(d->context, d->value);
}

bool ScriptValue::isNull() const {
    return d && JSValueIsNull(d->context, d->value);
}

bool ScriptValue::isBool() const {
    return d && JSValueIsBoolean(d->context, d->value);
}

bool ScriptValue::isNumber() const {
    return d && JSValueIsNumber(d->context, d->value);
}

bool ScriptValue::isString() const {
    return d && JSValueIsString(d->context, d->value);
}

bool ScriptValue::isObject() const {
    return d && JSValueIsObject(d->context, d->value);
}

bool ScriptValue::isArray() const {
    return d && JSValueIsArray(d->context, d->value);
}

QString ScriptValue::toString() const {
    if (!d)
        return QStringLiteral("undefined");
    return JavaScriptBridge::toText(d->context, d->value).value_or(QString());
}

double ScriptValue::toNumber() const {
    if (!d)
        return qQNaN();
    return JSValueToNumber(d->context, d->value, nullptr);
}

bool ScriptValue::toBool() const {
    return d && JSValueToBoolean(d->context, d->value);
}

QVariant ScriptValue::toVariant() const {
    if (!d)
        return {};
    return JavaScriptBridge::fromScript(d->context, d->value);
}

ScriptValue ScriptValue::property(const QString& name) const {
    if (!isObject())
        return {};
    JSValueRef exception = nullptr;
    JSObjectRef object = JSValueToObject(d->context, d->value, &exception);
    if (!object)
        return {};
    JSStringRef key = JavaScriptBridge::makeString(name);
    JSValueRef value = JSObjectGetProperty(d->context, object, key, &exception);
    JSStringRelease(key);
    return exception ? ScriptValue() : ScriptValue(d->context, value);
}

std::optional<ScriptValue> ScriptValue::call(const QVariantList& arguments, ScriptValue* exception) const {
    if (!isObject())
        return std::nullopt;
    JSObjectRef function = JSValueToObject(d->context, d->value, nullptr);
    if (!function || !JSObjectIsFunction(d->context, function))
        return std::nullopt;
    std::vector<JSValueRef> values;
    values.reserve(size_t(arguments.size()));
    for (const QVariant& argument : arguments)
        values.push_back(JavaScriptBridge::toScript(d->context, argument));
    JSValueRef thrown = nullptr;
    JSValueRef result =
        JSObjectCallAsFunction(d->context, function, nullptr, values.size(), values.data(), &thrown);
    if (thrown) {
        if (exception)
            *exception = ScriptValue(d->context, thrown);
        return std::nullopt;
    }
    return ScriptValue(d->context, result ? result : JSValueMakeUndefined(d->context));
}

JSContextRef ScriptValue::context() const {
    return d ? d->context : nullptr;
}

JSValueRef ScriptValue::value() const {
    return d ? d->value : nullptr;
}
