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
    static LazyLibrary* library = new LazyLibrary(VELT_JAVASCRIPTCORE_LIBRARY);
    return *library;
}

} // namespace

JSClassRef JSClassCreate(const JSClassDefinition* definition) {
    return LAZY_LIBRARY_CALL(engine(), JSClassCreate, definition);
}

JSGlobalContextRef JSContextGetGlobalContext(JSContextRef ctx) {
    return LAZY_LIBRARY_CALL(engine(), JSContextGetGlobalContext, ctx);
}

JSObjectRef JSContextGetGlobalObject(JSContextRef ctx) {
    return LAZY_LIBRARY_CALL(engine(), JSContextGetGlobalObject, ctx);
}

JSContextGroupRef JSContextGetGroup(JSContextRef ctx) {
    return LAZY_LIBRARY_CALL(engine(), JSContextGetGroup, ctx);
}

JSContextGroupRef JSContextGroupCreate() {
    return LAZY_LIBRARY_CALL(engine(), JSContextGroupCreate);
}

void JSContextGroupRelease(JSContextGroupRef group) {
    LAZY_LIBRARY_CALL(engine(), JSContextGroupRelease, group);
}

JSValueRef JSEvaluateScript(JSContextRef ctx, JSStringRef script, JSObjectRef thisObject,
                            JSStringRef sourceURL, int startingLineNumber, JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSEvaluateScript, ctx, script, thisObject, sourceURL,
                             startingLineNumber, exception);
}

JSGlobalContextRef JSGlobalContextCreateInGroup(JSContextGroupRef group, JSClassRef globalObjectClass) {
    return LAZY_LIBRARY_CALL(engine(), JSGlobalContextCreateInGroup, group, globalObjectClass);
}

void JSGlobalContextRelease(JSGlobalContextRef ctx) {
    LAZY_LIBRARY_CALL(engine(), JSGlobalContextRelease, ctx);
}

JSGlobalContextRef JSGlobalContextRetain(JSGlobalContextRef ctx) {
    return LAZY_LIBRARY_CALL(engine(), JSGlobalContextRetain, ctx);
}

JSValueRef JSObjectCallAsFunction(JSContextRef ctx, JSObjectRef object, JSObjectRef thisObject,
                                  size_t argumentCount, const JSValueRef arguments[], JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSObjectCallAsFunction, ctx, object, thisObject, argumentCount,
                             arguments, exception);
}

JSPropertyNameArrayRef JSObjectCopyPropertyNames(JSContextRef ctx, JSObjectRef object) {
    return LAZY_LIBRARY_CALL(engine(), JSObjectCopyPropertyNames, ctx, object);
}

void* JSObjectGetPrivate(JSObjectRef object) {
    return LAZY_LIBRARY_CALL(engine(), JSObjectGetPrivate, object);
}

JSValueRef JSObjectGetProperty(JSContextRef ctx, JSObjectRef object, JSStringRef propertyName,
                               JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSObjectGetProperty, ctx, object, propertyName, exception);
}

JSValueRef JSObjectGetPropertyAtIndex(JSContextRef ctx, JSObjectRef object, unsigned propertyIndex,
                                      JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSObjectGetPropertyAtIndex, ctx, object, propertyIndex, exception);
}

bool JSObjectIsFunction(JSContextRef ctx, JSObjectRef object) {
    return LAZY_LIBRARY_CALL(engine(), JSObjectIsFunction, ctx, object);
}

JSObjectRef JSObjectMake(JSContextRef ctx, JSClassRef jsClass, void* data) {
    return LAZY_LIBRARY_CALL(engine(), JSObjectMake, ctx, jsClass, data);
}

JSObjectRef JSObjectMakeArray(JSContextRef ctx, size_t argumentCount, const JSValueRef arguments[],
                              JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSObjectMakeArray, ctx, argumentCount, arguments, exception);
}

JSObjectRef JSObjectMakeDate(JSContextRef ctx, size_t argumentCount, const JSValueRef arguments[],
                             JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSObjectMakeDate, ctx, argumentCount, arguments, exception);
}

JSObjectRef JSObjectMakeError(JSContextRef ctx, size_t argumentCount, const JSValueRef arguments[],
                              JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSObjectMakeError, ctx, argumentCount, arguments, exception);
}

void JSObjectSetProperty(JSContextRef ctx, JSObjectRef object, JSStringRef propertyName, JSValueRef value,
                         JSPropertyAttributes attributes, JSValueRef* exception) {
    LAZY_LIBRARY_CALL(engine(), JSObjectSetProperty, ctx, object, propertyName, value, attributes, exception);
}

size_t JSPropertyNameArrayGetCount(JSPropertyNameArrayRef array) {
    return LAZY_LIBRARY_CALL(engine(), JSPropertyNameArrayGetCount, array);
}

JSStringRef JSPropertyNameArrayGetNameAtIndex(JSPropertyNameArrayRef array, size_t index) {
    return LAZY_LIBRARY_CALL(engine(), JSPropertyNameArrayGetNameAtIndex, array, index);
}

void JSPropertyNameArrayRelease(JSPropertyNameArrayRef array) {
    LAZY_LIBRARY_CALL(engine(), JSPropertyNameArrayRelease, array);
}

JSStringRef JSStringCreateWithCharacters(const JSChar* chars, size_t numChars) {
    return LAZY_LIBRARY_CALL(engine(), JSStringCreateWithCharacters, chars, numChars);
}

JSStringRef JSStringCreateWithUTF8CString(const char* string) {
    return LAZY_LIBRARY_CALL(engine(), JSStringCreateWithUTF8CString, string);
}

const JSChar* JSStringGetCharactersPtr(JSStringRef string) {
    return LAZY_LIBRARY_CALL(engine(), JSStringGetCharactersPtr, string);
}

size_t JSStringGetLength(JSStringRef string) {
    return LAZY_LIBRARY_CALL(engine(), JSStringGetLength, string);
}

void JSStringRelease(JSStringRef string) {
    LAZY_LIBRARY_CALL(engine(), JSStringRelease, string);
}

JSStringRef JSValueCreateJSONString(JSContextRef ctx, JSValueRef value, unsigned indent,
                                    JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSValueCreateJSONString, ctx, value, indent, exception);
}

JSType JSValueGetType(JSContextRef ctx, JSValueRef value) {
    return LAZY_LIBRARY_CALL(engine(), JSValueGetType, ctx, value);
}

bool JSValueIsArray(JSContextRef ctx, JSValueRef value) {
    return LAZY_LIBRARY_CALL(engine(), JSValueIsArray, ctx, value);
}

bool JSValueIsBoolean(JSContextRef ctx, JSValueRef value) {
    return LAZY_LIBRARY_CALL(engine(), JSValueIsBoolean, ctx, value);
}

bool JSValueIsDate(JSContextRef ctx, JSValueRef value) {
    return LAZY_LIBRARY_CALL(engine(), JSValueIsDate, ctx, value);
}

bool JSValueIsNull(JSContextRef ctx, JSValueRef value) {
    return LAZY_LIBRARY_CALL(engine(), JSValueIsNull, ctx, value);
}

bool JSValueIsNumber(JSContextRef ctx, JSValueRef value) {
    return LAZY_LIBRARY_CALL(engine(), JSValueIsNumber, ctx, value);
}

bool JSValueIsObject(JSContextRef ctx, JSValueRef value) {
    return LAZY_LIBRARY_CALL(engine(), JSValueIsObject, ctx, value);
}

bool JSValueIsObjectOfClass(JSContextRef ctx, JSValueRef value, JSClassRef jsClass) {
    return LAZY_LIBRARY_CALL(engine(), JSValueIsObjectOfClass, ctx, value, jsClass);
}

bool JSValueIsString(JSContextRef ctx, JSValueRef value) {
    return LAZY_LIBRARY_CALL(engine(), JSValueIsString, ctx, value);
}

bool JSValueIsUndefined(JSContextRef ctx, JSValueRef value) {
    return LAZY_LIBRARY_CALL(engine(), JSValueIsUndefined, ctx, value);
}

JSValueRef JSValueMakeBoolean(JSContextRef ctx, bool boolean) {
    return LAZY_LIBRARY_CALL(engine(), JSValueMakeBoolean, ctx, boolean);
}

JSValueRef JSValueMakeNull(JSContextRef ctx) {
    return LAZY_LIBRARY_CALL(engine(), JSValueMakeNull, ctx);
}

JSValueRef JSValueMakeNumber(JSContextRef ctx, double number) {
    return LAZY_LIBRARY_CALL(engine(), JSValueMakeNumber, ctx, number);
}

JSValueRef JSValueMakeString(JSContextRef ctx, JSStringRef string) {
    return LAZY_LIBRARY_CALL(engine(), JSValueMakeString, ctx, string);
}

JSValueRef JSValueMakeUndefined(JSContextRef ctx) {
    return LAZY_LIBRARY_CALL(engine(), JSValueMakeUndefined, ctx);
}

void JSValueProtect(JSContextRef ctx, JSValueRef value) {
    LAZY_LIBRARY_CALL(engine(), JSValueProtect, ctx, value);
}

bool JSValueToBoolean(JSContextRef ctx, JSValueRef value) {
    return LAZY_LIBRARY_CALL(engine(), JSValueToBoolean, ctx, value);
}

double JSValueToNumber(JSContextRef ctx, JSValueRef value, JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSValueToNumber, ctx, value, exception);
}

JSObjectRef JSValueToObject(JSContextRef ctx, JSValueRef value, JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSValueToObject, ctx, value, exception);
}

JSStringRef JSValueToStringCopy(JSContextRef ctx, JSValueRef value, JSValueRef* exception) {
    return LAZY_LIBRARY_CALL(engine(), JSValueToStringCopy, ctx, value, exception);
}

void JSValueUnprotect(JSContextRef ctx, JSValueRef value) {
    LAZY_LIBRARY_CALL(engine(), JSValueUnprotect, ctx, value);
}
