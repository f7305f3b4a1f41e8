#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

typedef const struct OpaqueJSContext* JSContextRef;
typedef const struct OpaqueJSValue* JSValueRef;

// A value of one script run. It keeps the run's engine alive, so callers can read it after
// the run has ended; copies share the value. A default-made value is undefined and has no engine.
class ScriptValue {
public:
    ScriptValue();
    ScriptValue(JSContextRef context, JSValueRef value);

    bool isUndefined() const;
    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isString() const;
    bool isObject() const;
    bool isArray() const;

    // The engine's string conversion ("Error: x" for an Error thrown with "x"); empty when
    // the conversion itself throws.
    QString toString() const;
    double toNumber() const;
    bool toBool() const;
    // Undefined is an invalid QVariant, null a std::nullptr_t; arrays become lists, objects maps.
    QVariant toVariant() const;
    ScriptValue property(const QString& name) const;
    // Calls the value as a function with the arguments on the calling thread; nothing when
    // it is no function or the call throws, and then the thrown value in `exception`.
    std::optional<ScriptValue> call(const QVariantList& arguments, ScriptValue* exception = nullptr) const;

    JSContextRef context() const;
    JSValueRef value() const;

private:
    struct Holder;
    std::shared_ptr<Holder> d;
};
Q_DECLARE_METATYPE(ScriptValue)

// A native function handed to scripts: callable, and usable with `new` as a constructor.
struct ScriptFunction {
    std::function<QVariant(const QVariantList& arguments)> call;
};
Q_DECLARE_METATYPE(ScriptFunction)
