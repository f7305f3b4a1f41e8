#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

class QObject;
typedef const struct OpaqueJSContext* JSContextRef;
typedef const struct OpaqueJSValue* JSValueRef;
typedef struct OpaqueJSString* JSStringRef;

// Conversions between Qt values and script values, and the script face of QObjects:
// an object offers its public invokable methods and slots (those of QObject itself aside)
// as functions under their own names (less a trailing underscore, for names C++ reserves)
// and its own Q_PROPERTYs as properties, and nothing else. A QObject without a parent that
// a method or a property hands to the script belongs to the script.
namespace JavaScriptBridge {

// Text is a string, numbers and booleans stay what they are, maps become objects, lists
// arrays, date-times Date objects, QObjects script objects, ScriptFunctions functions;
// an invalid QVariant is undefined and a std::nullptr_t null.
JSValueRef toScript(JSContextRef context, const QVariant& value);
// The reverse; functions come back as ScriptValues, objects made from QObjects as the QObject.
QVariant fromScript(JSContextRef context, JSValueRef value);
// The engine's string conversion; nothing when it throws.
std::optional<QString> toText(JSContextRef context, JSValueRef value);

// The script face of `object`. With `owned` the script engine deletes the object once no
// script value refers to it; otherwise the caller keeps it alive, and calls after its
// destruction answer undefined.
JSValueRef wrap(JSContextRef context, QObject* object, bool owned);

// Makes the method or property write of a script object that runs on this thread throw an
// Error with `message` into the script once it returns; outside such a call it does nothing.
void throwError(const QString& message);

// A new engine string; the caller releases it.
JSStringRef makeString(const QString& text);
QString fromString(JSStringRef string);

} // namespace JavaScriptBridge
