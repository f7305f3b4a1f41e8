// The script engine's functions that the program calls, each forwarding to its namesake in
// the engine's library, opened at the first call: most runs of the program never run a
// script, and loading the engine and the libraries it needs was a good part of the start.
//
// Without the library every call answers a null value, so that making an engine fails as
// the plug-in runner expects of it; nothing else is called before an engine exists.

#include "Plinth/LazyLibrary.h"

#include <JavaScriptCore/JavaScript.h>

namespace {

LazyLibrary& engine() {
    static LazyLibrary library(VELT_JAVASCRIPTCORE_LIBRARY);
    return library;
}

} // namespace

#define ENGINE_CALL(function, ...) forwardCall<&function>(engine(), #function __VA_OPT__(, ) __VA_ARGS__)

JSClassRef JSClassCreate(const JSClassDefinition* definition) {
    return ENGINE_CALL(JSClassCreate, definition);
}

JSGlobalContextRef JSContextGetGlobalContext(JSContextRef ctx) {
    return ENGINE_CALL(JSContextGetGlobalContext, ctx);
}

JSObjectRef JSContextGetGlobalObject(JSContextRef ctx) {
    return ENGINE_CALL(JSContextGetGlobalObject, ctx);
}

JSContextGroupRef JSContextGetGroup(JSContextRef ctx) {
    return ENGINE_CALL(JSContextGetGroup, ctx);
}

JSContextGroupRef JSContextGroupCreate() {
    return ENGINE_CALL(JSContextGroupCreate);
}

void JSContextGroupRelease(JSContextGroupRef group) {
    ENGINE_CALL(JSContextGroupRelease, group);
}

JSValueRef JSEvaluateScript(JSContextRef ctx, JSStringRef script, JSObjectRef thisObject,
                            JSStringRef sourceURL, int startingLineNumber, JSValueRef* exception) {
    return ENGINE_CALL(JSEvaluateScript, ctx, script, thisObject, sourceURL, startingLineNumber, exception);
}

JSGlobalContextRef JSGlobalContextCreateInGroup(JSContextGroupRef group, JSClassRef globalObjectClass) {
    return ENGINE_CALL(JSGlobalContextCreateInGroup, group, globalObjectClass);
}

void JSGlobalContextRelease(JSGlobalContextRef ctx) {
    ENGINE_CALL(JSGlobalContextRelease, ctx);
}

JSGlobalContextRef JSGlobalContextRetain(JSGlobalContextRef ctx) {
    return ENGINE_CALL(JSGlobalContextRetain, ctx);
}

JSValueRef JSObjectCallAsFunction(JSContextRef ctx, JSObjectRef object, JSObjectRef thisObject,
                                  size_t argumentCount, const JSValueRef arguments[], JSValueRef* exception) {
    return ENGINE_CALL(JSObjectCallAsFunction, ctx, object, thisObject, argumentCount, arguments, exception);
}

JSPropertyNameArrayRef JSObjectCopyPropertyNames(JSContextRef ctx, JSObjectRef object) {
    return ENGINE_CALL(JSObjectCopyPropertyNames, ctx, object);
}

void* JSObjectGetPrivate(JSObjectRef object) {
    return ENGINE_CALL(JSObjectGetPrivate, object);
}

JSValueRef JSObjectGetProperty(JSContextRef ctx, JSObjectRef object, JSStringRef propertyName,
                               JSValueRef* exception) {
    return ENGINE_CALL(JSObjectGetProperty, ctx, object, propertyName, exception);
}

JSValueRef JSObjectGetPropertyAtIndex(JSContextRef ctx, JSObjectRef object, unsigned propertyIndex,
                                      JSValueRef* exception) {
    return ENGINE_CALL(JSObjectGetPropertyAtIndex, ctx, object, propertyIndex, exception);
}

bool JSObjectIsFunction(JSContextRef ctx, JSObjectRef object) {
    return ENGINE_CALL(JSObjectIsFunction, ctx, object);
}

JSObjectRef JSObjectMake(JSContextRef ctx, JSClassRef jsClass, void* data) {
    return ENGINE_CALL(JSObjectMake, ctx, jsClass, data);
}

JSObjectRef JSObjectMakeArray(JSContextRef ctx, size_t argumentCount, const JSValueRef arguments[],
                              JSValueRef* exception) {
    return ENGINE_CALL(JSObjectMakeArray, ctx, argumentCount, arguments, exception);
}

JSObjectRef JSObjectMakeDate(JSContextRef ctx, size_t argumentCount, const JSValueRef arguments[],
                             JSValueRef* exception) {
    return ENGINE_CALL(JSObjectMakeDate, ctx, argumentCount, arguments, exception);
}

void JSObjectSetProperty(JSContextRef ctx, JSObjectRef object, JSStringRef propertyName, JSValueRef value,
                         JSPropertyAttributes attributes, JSValueRef* exception) {
    ENGINE_CALL(JSObjectSetProperty, ctx, object, propertyName, value, attributes, exception);
}

size_t JSPropertyNameArrayGetCount(JSPropertyNameArrayRef array) {
    return ENGINE_CALL(JSPropertyNameArrayGetCount, array);
}

JSStringRef JSPropertyNameArrayGetNameAtIndex(JSPropertyNameArrayRef array, size_t index) {
    return ENGINE_CALL(JSPropertyNameArrayGetNameAtIndex, array, index);
}

void JSPropertyNameArrayRelease(JSPropertyNameArrayRef array) {
    ENGINE_CALL(JSPropertyNameArrayRelease, array);
}

JSStringRef JSStringCreateWithCharacters(const JSChar* chars, size_t numChars) {
    return ENGINE_CALL(JSStringCreateWithCharacters, chars, numChars);
}

JSStringRef JSStringCreateWithUTF8CString(const char* string) {
    return ENGINE_CALL(JSStringCreateWithUTF8CString, string);
}

const JSChar* JSStringGetCharactersPtr(JSStringRef string) {
    return ENGINE_CALL(JSStringGetCharactersPtr, string);
}

size_t JSStringGetLength(JSStringRef string) {
    return ENGINE_CALL(JSStringGetLength, string);
}

void JSStringRelease(JSStringRef string) {
    ENGINE_CALL(JSStringRelease, string);
}

JSStringRef JSValueCreateJSONString(JSContextRef ctx, JSValueRef value, unsigned indent,
                                    JSValueRef* exception) {
    return ENGINE_CALL(JSValueCreateJSONString, ctx, value, indent, exception);
}

JSType JSValueGetType(JSContextRef ctx, JSValueRef value) {
    return ENGINE_CALL(JSValueGetType, ctx, value);
}

bool JSValueIsArray(JSContextRef ctx, JSValueRef value) {
    return ENGINE_CALL(JSValueIsArray, ctx, value);
}

bool JSValueIsBoolean(JSContextRef ctx, JSValueRef value) {
    return ENGINE_CALL(JSValueIsBoolean, ctx, value);
}

bool JSValueIsDate(JSContextRef ctx, JSValueRef value) {
    return ENGINE_CALL(JSValueIsDate, ctx, value);
}

bool JSValueIsNull(JSContextRef ctx, JSValueRef value) {
    return ENGINE_CALL(JSValueIsNull, ctx, value);
}

bool JSValueIsNumber(JSContextRef ctx, JSValueRef value) {
    return ENGINE_CALL(JSValueIsNumber, ctx, value);
}

bool JSValueIsObject(JSContextRef ctx, JSValueRef value) {
    return ENGINE_CALL(JSValueIsObject, ctx, value);
}

bool JSValueIsObjectOfClass(JSContextRef ctx, JSValueRef value, JSClassRef jsClass) {
    return ENGINE_CALL(JSValueIsObjectOfClass, ctx, value, jsClass);
}

bool JSValueIsString(JSContextRef ctx, JSValueRef value) {
    return ENGINE_CALL(JSValueIsString, ctx, value);
}

bool JSValueIsUndefined(JSContextRef ctx, JSValueRef value) {
    return ENGINE_CALL(JSValueIsUndefined, ctx, value);
}

JSValueRef JSValueMakeBoolean(JSContextRef ctx, bool boolean) {
    return ENGINE_CALL(JSValueMakeBoolean, ctx, boolean);
}

JSValueRef JSValueMakeNull(JSContextRef ctx) {
    return ENGINE_CALL(JSValueMakeNull, ctx);
}

JSValueRef JSValueMakeNumber(JSContextRef ctx, double number) {
    return ENGINE_CALL(JSValueMakeNumber, ctx, number);
}

JSValueRef JSValueMakeString(JSContextRef ctx, JSStringRef string) {
    return ENGINE_CALL(JSValueMakeString, ctx, string);
}

JSValueRef JSValueMakeUndefined(JSContextRef ctx) {
    return ENGINE_CALL(JSValueMakeUndefined, ctx);
}

void JSValueProtect(JSContextRef ctx, JSValueRef value) {
    ENGINE_CALL(JSValueProtect, ctx, value);
}

bool JSValueToBoolean(JSContextRef ctx, JSValueRef value) {
    return ENGINE_CALL(JSValueToBoolean, ctx, value);
}

double JSValueToNumber(JSContextRef ctx, JSValueRef value, JSValueRef* exception) {
    return ENGINE_CALL(JSValueToNumber, ctx, value, exception);
}

JSObjectRef JSValueToObject(JSContextRef ctx, JSValueRef value, JSValueRef* exception) {
    return ENGINE_CALL(JSValueToObject, ctx, value, exception);
}

JSStringRef JSValueToStringCopy(JSContextRef ctx, JSValueRef value, JSValueRef* exception) {
    return ENGINE_CALL(JSValueToStringCopy, ctx, value, exception);
}

void JSValueUnprotect(JSContextRef ctx, JSValueRef value) {
    ENGINE_CALL(JSValueUnprotect, ctx, value);
}
