#include "Plinth/LazyLibrary.h"

#include "Plinth/Logger.h"

LazyLibrary::LazyLibrary(const char* fileName) : m_library(QString::fromUtf8(fileName)) {}

QFunctionPointer LazyLibrary::resolve(const char* symbol) {
    std::call_once(m_opened, [this] {
        m_isOpen = m_library.load();
        if (!m_isOpen)
            LOG_TO_FILE(m_library.errorString());
    });
    if (!m_isOpen)
        return nullptr;
    QFunctionPointer function = m_library.resolve(symbol);
    if (!function)
        LOG_TO_FILE(QStringLiteral("No function %1 in %2").arg(QLatin1String(symbol), m_library.fileName()));
    return function;
}
