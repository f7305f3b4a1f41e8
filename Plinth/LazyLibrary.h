#pragma once

#include <QtCore/QLibrary>

#include <mutex>
#include <type_traits>

// A shared library that the program opens at its first call into it rather than at its
// start, which then costs neither the loading of the library and of those it needs nor the
// binding of their symbols. Functions of ours with the library's names and types call through
// `forwardCall`, so that callers use the library's own header as if it were linked. Each one
// is made with new and never destroyed: a thread may still call in while the program's
// statics go.
class LazyLibrary {
public:
    // `fileName` is the library's file name with its major version ("libqpdf.so.29").
    explicit LazyLibrary(const char* fileName);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The named function, or nothing when the library does not open or lacks it; each
    // failure goes to the error log.
    QFunctionPointer resolve(const char* symbol);

private:
    QLibrary m_library;
    std::once_flag m_opened;
    bool m_isOpen = false;
};

// Calls the library's function of the type of `Function`, found once under `symbol`; when
// the library lacks it, the result is value-initialised: a null handle, false or 0.
template <auto Function, typename... Args>
auto forwardCall(LazyLibrary& library, const char* symbol, Args... args) {
    using Pointer = decltype(Function);
    static const auto resolved = reinterpret_cast<Pointer>(library.resolve(symbol));
    using Result = std::invoke_result_t<Pointer, Args...>;
    if (!resolved)
        return Result();
    return resolved(args...);
}

// The forwarder's call of its namesake `function` in `library`, with the forwarder's arguments.
#define LAZY_LIBRARY_CALL(library, function, ...)                                                            \
    forwardCall<&function>(library, #function __VA_OPT__(, ) __VA_ARGS__)
