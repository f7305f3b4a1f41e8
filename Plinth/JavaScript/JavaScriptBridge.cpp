#include "Plinth/JavaScript/JavaScriptBridge.h"

#include "Plinth/JavaScript/ScriptValue.h"

#include "platform/numbers/Numbers.h"

#include <JavaScriptCore/JavaScript.h>

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMetaMethod>
#include <QtCore/QMetaProperty>
#include <QtCore/QPointer>

#include <array>
#include <memory>
#include <optional>

namespace {

// Deeper structures are cut off: a script object that refers to itself must not recurse forever.
constexpr int MaximumDepth = 64;
constexpr int MaximumArguments = 10;

struct WrappedObject {
    std::shared_ptr<QObject> keep;
    QPointer<QObject> object;
};

struct WrappedMethod {
    std::shared_ptr<QObject> keep;
    QPointer<QObject> object;
    QList<QMetaMethod> overloads;
};

struct WrappedFunction {
    ScriptFunction function;
};

// The message that the method or property write running on this thread throws, if any.
thread_local std::optional<QString>* thrownError = nullptr;

// Collects what `JavaScriptBridge::throwError` throws during one call into an object; a
// call that a script makes from within it has a scope of its own.
class ErrorScope {
public:
    ErrorScope() : m_outer(thrownError) { thrownError = &m_message; }
    ~ErrorScope() { thrownError = m_outer; }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

    // Hands a thrown message to the script as an Error; true when there was one.
    bool raise(JSContextRef context, JSValueRef* exception) const;

private:
    std::optional<QString>* m_outer;
    std::optional<QString> m_message;
};

JSValueRef string(JSContextRef context, const QString& text) {
    JSStringRef s = JavaScriptBridge::makeString(text);
    JSValueRef value = JSValueMakeString(context, s);
    JSStringRelease(s);
    return value;
}

void setProperty(JSContextRef context, JSObjectRef object, const QString& name, JSValueRef value,
                 JSPropertyAttributes attributes = kJSPropertyAttributeNone) {
    JSStringRef key = JavaScriptBridge::makeString(name);
    JSObjectSetProperty(context, object, key, value, attributes, nullptr);
    JSStringRelease(key);
}

bool ErrorScope::raise(JSContextRef context, JSValueRef* exception) const {
    if (!m_message)
        return false;
    if (exception) {
        JSValueRef message = string(context, *m_message);
        *exception = JSObjectMakeError(context, 1, &message, nullptr);
    }
    return true;
}

QVariant argumentFor(JSContextRef context, JSValueRef value, QMetaType type) {
    switch (type.id()) {
    case QMetaType::QString:
        return JavaScriptBridge::toText(context, value).value_or(QString());
    case QMetaType::Bool:
        return JSValueToBoolean(context, value);
    case QMetaType::QVariant:
        return JavaScriptBridge::fromScript(context, value);
    default:
        break;
    }
    if (type == QMetaType::fromType<ScriptValue>())
        return QVariant::fromValue(ScriptValue(context, value));
    if (JSValueIsNumber(context, value)) {
        QVariant number = JSValueToNumber(context, value, nullptr);
        number.convert(type);
        return number;
    }
    QVariant converted = JavaScriptBridge::fromScript(context, value);
    if (converted.metaType() != type && !converted.convert(type))
        return QVariant(type);
    return converted;
}

// What a method or a property hands to the script. A QObject without a parent was made for
// the script, which then owns it (the rule of Qt's own script engines).
JSValueRef returnToScript(JSContextRef context, const QVariant& value) {
    if (value.metaType().flags() & QMetaType::PointerToQObject) {
        QObject* object = value.value<QObject*>();
        return JavaScriptBridge::wrap(context, object, object && !object->parent());
    }
    return JavaScriptBridge::toScript(context, value);
}

JSValueRef callMethod(JSContextRef context, JSObjectRef function, JSObjectRef, size_t argumentCount,
                      const JSValueRef arguments[], JSValueRef* exception) {
    auto* wrapped = static_cast<WrappedMethod*>(JSObjectGetPrivate(function));
    if (!wrapped || !wrapped->object || wrapped->overloads.isEmpty())
        return JSValueMakeUndefined(context);
    QMetaMethod method = wrapped->overloads.first();
    for (const QMetaMethod& overload : wrapped->overloads) {
        if (size_t(overload.parameterCount()) == argumentCount) {
            method = overload;
            break;
        }
    }

    const int count = std::min(method.parameterCount(), MaximumArguments);
    std::array<QVariant, MaximumArguments> values;
    std::array<QGenericArgument, MaximumArguments> generic;
    for (int i = 0; i < count; ++i) {
        JSValueRef argument = size_t(i) < argumentCount ? arguments[i] : JSValueMakeUndefined(context);
        const QMetaType type = method.parameterMetaType(i);
        values[i] = argumentFor(context, argument, type);
        // A QVariant parameter takes the variant itself, every other type the value inside.
        const void* data =
            type.id() == QMetaType::QVariant ? static_cast<const void*>(&values[i]) : values[i].constData();
        generic[i] = QGenericArgument(type.name(), data);
    }

    const QMetaType returnType = method.returnMetaType();
    QVariant result;
    QVariant variantResult;
    QGenericReturnArgument returnArgument;
    if (returnType.id() == QMetaType::QVariant) {
        returnArgument = QGenericReturnArgument("QVariant", &variantResult);
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        result = QVariant(returnType);
        returnArgument = QGenericReturnArgument(returnType.name(), result.data());
    }
    const ErrorScope errors;
    const bool invoked = method.invoke(wrapped->object.data(), Qt::DirectConnection, returnArgument,
                                       generic[0], generic[1], generic[2], generic[3], generic[4], generic[5],
                                       generic[6], generic[7], generic[8], generic[9]);
    if (errors.raise(context, exception) || !invoked)
        return JSValueMakeUndefined(context);
    return returnToScript(context, returnType.id() == QMetaType::QVariant ? variantResult : result);
}

void finalizeMethod(JSObjectRef object) {
    delete static_cast<WrappedMethod*>(JSObjectGetPrivate(object));
}

void finalizeObject(JSObjectRef object) {
    delete static_cast<WrappedObject*>(JSObjectGetPrivate(object));
}

// The object's own Q_PROPERTY of that name (QObject's "objectName" aside), if any.
std::optional<QMetaProperty> scriptProperty(JSObjectRef object, JSStringRef name) {
    auto* wrapped = static_cast<WrappedObject*>(JSObjectGetPrivate(object));
    if (!wrapped || !wrapped->object)
        return std::nullopt;
    const QMetaObject* meta = wrapped->object->metaObject();
    const int index = meta->indexOfProperty(JavaScriptBridge::fromString(name).toLatin1().constData());
    if (index < QObject::staticMetaObject.propertyCount())
        return std::nullopt;
    return meta->property(index);
}

JSValueRef getObjectProperty(JSContextRef context, JSObjectRef object, JSStringRef name, JSValueRef*) {
    const auto property = scriptProperty(object, name);
    if (!property || !property->isReadable())
        return nullptr;
    auto* wrapped = static_cast<WrappedObject*>(JSObjectGetPrivate(object));
    return returnToScript(context, property->read(wrapped->object.data()));
}

bool setObjectProperty(JSContextRef context, JSObjectRef object, JSStringRef name, JSValueRef value,
                       JSValueRef* exception) {
    const auto property = scriptProperty(object, name);
    if (!property)
        return false;
    // A property without a setter stays as it is, as a read-only property does in scripts.
    if (property->isWritable()) {
        auto* wrapped = static_cast<WrappedObject*>(JSObjectGetPrivate(object));
        const ErrorScope errors;
        property->write(wrapped->object.data(), argumentFor(context, value, property->metaType()));
        errors.raise(context, exception);
    }
    return true;
}

QVariantList argumentList(JSContextRef context, size_t argumentCount, const JSValueRef arguments[]) {
    QVariantList list;
    for (size_t i = 0; i < argumentCount; ++i)
        list << JavaScriptBridge::fromScript(context, arguments[i]);
    return list;
}

JSValueRef callFunction(JSContextRef context, JSObjectRef function, JSObjectRef, size_t argumentCount,
                        const JSValueRef arguments[], JSValueRef*) {
    auto* wrapped = static_cast<WrappedFunction*>(JSObjectGetPrivate(function));
    if (!wrapped || !wrapped->function.call)
        return JSValueMakeUndefined(context);
    return JavaScriptBridge::toScript(
        context, wrapped->function.call(argumentList(context, argumentCount, arguments)));
}

JSObjectRef constructWithFunction(JSContextRef context, JSObjectRef constructor, size_t argumentCount,
                                  const JSValueRef arguments[], JSValueRef* exception) {
    JSValueRef value = callFunction(context, constructor, nullptr, argumentCount, arguments, exception);
    if (JSValueIsObject(context, value))
        return JSValueToObject(context, value, nullptr);
    return JSObjectMake(context, nullptr, nullptr);
}

void finalizeFunction(JSObjectRef object) {
    delete static_cast<WrappedFunction*>(JSObjectGetPrivate(object));
}

JSClassRef objectClass() {
    static JSClassRef jsClass = [] {
        JSClassDefinition definition{};
        definition.className = "NativeObject";
        definition.getProperty = getObjectProperty;
        definition.setProperty = setObjectProperty;
        definition.finalize = finalizeObject;
        return JSClassCreate(&definition);
    }();
    return jsClass;
}

JSClassRef methodClass() {
    static JSClassRef jsClass = [] {
        JSClassDefinition definition{};
        definition.className = "NativeMethod";
        definition.callAsFunction = callMethod;
        definition.finalize = finalizeMethod;
        return JSClassCreate(&definition);
    }();
    return jsClass;
}

JSClassRef functionClass() {
    static JSClassRef jsClass = [] {
        JSClassDefinition definition{};
        definition.className = "NativeFunction";
        definition.callAsFunction = callFunction;
        definition.callAsConstructor = constructWithFunction;
        definition.finalize = finalizeFunction;
        return JSClassCreate(&definition);
    }();
    return jsClass;
}

JSValueRef toScript(JSContextRef context, const QVariant& value, int depth);

JSValueRef makeObject(JSContextRef context, const QVariantMap& map, int depth) {
    JSObjectRef object = JSObjectMake(context, nullptr, nullptr);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        setProperty(context, object, it.key(), toScript(context, it.value(), depth + 1));
    return object;
}

JSValueRef makeArray(JSContextRef context, const QVariantList& list, int depth) {
    std::vector<JSValueRef> elements;
    elements.reserve(size_t(list.size()));
    for (const QVariant& element : list)
        elements.push_back(toScript(context, element, depth + 1));
    return JSObjectMakeArray(context, elements.size(), elements.data(), nullptr);
}

JSValueRef toScript(JSContextRef context, const QVariant& value, int depth) {
    if (!value.isValid() || depth > MaximumDepth)
        return JSValueMakeUndefined(context);
    if (Numbers::isNumber(value))
        return JSValueMakeNumber(context, value.toDouble());
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::Nullptr:
        return JSValueMakeNull(context);
    case QMetaType::Bool:
        return JSValueMakeBoolean(context, value.toBool());
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
        return string(context, value.toString());
    case QMetaType::QDateTime: {
        JSValueRef milliseconds = JSValueMakeNumber(context, double(value.toDateTime().toMSecsSinceEpoch()));
        return JSObjectMakeDate(context, 1, &milliseconds, nullptr);
    }
    case QMetaType::QVariantMap:
        return makeObject(context, value.toMap(), depth);
    case QMetaType::QVariantHash:
        return makeObject(context, value.toMap(), depth);
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return makeArray(context, value.toList(), depth);
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonValue:
        return toScript(context, value.toJsonValue().toVariant(), depth);
    default:
        break;
    }
    if (type == QMetaType::fromType<ScriptValue>()) {
        const ScriptValue script = value.value<ScriptValue>();
        if (script.context() && JSContextGetGroup(script.context()) == JSContextGetGroup(context))
            return script.value();
        return toScript(context, script.toVariant(), depth);
    }
    if (type == QMetaType::fromType<ScriptFunction>()) {
        auto* wrapped = new WrappedFunction{value.value<ScriptFunction>()};
        return JSObjectMake(context, functionClass(), wrapped);
    }
    if (type.flags() & QMetaType::PointerToQObject)
        return JavaScriptBridge::wrap(context, value.value<QObject*>(), false);
    if (value.canConvert<QString>())
        return string(context, value.toString());
    return JSValueMakeUndefined(context);
}

// Arrays and objects converted so far in one conversion. An object met again is not walked
// again: a shared one gives its first result, one that holds itself gives undefined there.
using Converted = QHash<JSObjectRef, QVariant>;

QVariant fromScript(JSContextRef context, JSValueRef value, int depth, Converted& converted) {
    if (!value || depth > MaximumDepth)
        return {};
    switch (JSValueGetType(context, value)) {
    case kJSTypeUndefined:
        return {};
    case kJSTypeNull:
        return QVariant::fromValue(nullptr);
    case kJSTypeBoolean:
        return JSValueToBoolean(context, value);
    case kJSTypeNumber:
        return JSValueToNumber(context, value, nullptr);
    case kJSTypeString:
        return JavaScriptBridge::toText(context, value).value_or(QString());
    default:
        break;
    }
    JSObjectRef object = JSValueToObject(context, value, nullptr);
    if (!object)
        return {};
    if (JSValueIsObjectOfClass(context, value, objectClass())) {
        auto* wrapped = static_cast<WrappedObject*>(JSObjectGetPrivate(object));
        return QVariant::fromValue(wrapped ? wrapped->object.data() : nullptr);
    }
    if (JSValueIsDate(context, value))
        return QDateTime::fromMSecsSinceEpoch(qint64(JSValueToNumber(context, value, nullptr)));
    if (JSObjectIsFunction(context, object))
        return QVariant::fromValue(ScriptValue(context, value));
    if (const auto known = converted.constFind(object); known != converted.constEnd())
        return *known;
    converted.insert(object, QVariant());
    if (JSValueIsArray(context, value)) {
        JSStringRef lengthName = JSStringCreateWithUTF8CString("length");
        const double length =
            JSValueToNumber(context, JSObjectGetProperty(context, object, lengthName, nullptr), nullptr);
        JSStringRelease(lengthName);
        QVariantList list;
        for (unsigned i = 0; i < unsigned(std::max(0.0, length)); ++i)
            list << fromScript(context, JSObjectGetPropertyAtIndex(context, object, i, nullptr), depth + 1,
                               converted);
        converted.insert(object, list);
        return list;
    }
    QVariantMap map;
    JSPropertyNameArrayRef names = JSObjectCopyPropertyNames(context, object);
    const size_t count = JSPropertyNameArrayGetCount(names);
    for (size_t i = 0; i < count; ++i) {
        JSStringRef name = JSPropertyNameArrayGetNameAtIndex(names, i);
        JSValueRef exception = nullptr;
        JSValueRef property = JSObjectGetProperty(context, object, name, &exception);
        if (!exception)
            map.insert(JavaScriptBridge::fromString(name),
                       fromScript(context, property, depth + 1, converted));
    }
    JSPropertyNameArrayRelease(names);
    converted.insert(object, map);
    return map;
}

} // namespace

namespace JavaScriptBridge {

JSValueRef toScript(JSContextRef context, const QVariant& value) {
    return ::toScript(context, value, 0);
}

QVariant fromScript(JSContextRef context, JSValueRef value) {
    Converted converted;
    return ::fromScript(context, value, 0, converted);
}

std::optional<QString> toText(JSContextRef context, JSValueRef value) {
    JSValueRef exception = nullptr;
    JSStringRef text = JSValueToStringCopy(context, value, &exception);
    if (!text)
        return std::nullopt;
    const QString result = fromString(text);
    JSStringRelease(text);
    return result;
}

JSValueRef wrap(JSContextRef context, QObject* object, bool owned) {
    if (!object)
        return JSValueMakeNull(context);
    std::shared_ptr<QObject> keep;
    if (owned)
        keep.reset(object);
    JSObjectRef wrapper = JSObjectMake(context, objectClass(), new WrappedObject{keep, object});

    QHash<QString, QList<QMetaMethod>> methods;
    QStringList order;
    const QMetaObject* meta = object->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() != QMetaMethod::Public ||
            (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot))
            continue;
        QString name = QString::fromLatin1(method.name());
        // A trailing underscore lets a method carry a name that C++ reserves ("delete_").
        if (name.endsWith(QLatin1Char('_')))
            name.chop(1);
        if (!methods.contains(name))
            order << name;
        methods[name] << method;
    }
    for (const QString& name : order) {
        JSObjectRef function =
            JSObjectMake(context, methodClass(), new WrappedMethod{keep, object, methods.value(name)});
        setProperty(context, wrapper, name, function,
                    kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete);
    }
    return wrapper;
}

void throwError(const QString& message) {
    if (thrownError)
        *thrownError = message;
}

JSStringRef makeString(const QString& text) {
    return JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(text.utf16()), size_t(text.size()));
}

QString fromString(JSStringRef string) {
    return QString(reinterpret_cast<const QChar*>(JSStringGetCharactersPtr(string)),
                   qsizetype(JSStringGetLength(string)));
}

} // namespace JavaScriptBridge
