#include "app/Classes/sync/CloudKitProgress.h"

void CloudKitProgress::setHandler(std::function<void(double)> handler) {
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void CloudKitProgress::set(double value) {
    {
        std::lock_guard lock(m_mutex);
        m_current = value;
    }
    report(value);
}

void CloudKitProgress::advance() {
    double value;
    {
        std::lock_guard lock(m_mutex);
        m_current += (targetProgress - m_current) * progressFactor;
        value = m_current;
    }
    report(value);
}

double CloudKitProgress::current() const {
    std::lock_guard lock(m_mutex);
    return m_current;
}

void CloudKitProgress::report(double value) const {
    std::function<void(double)> handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_handler;
    }
    if (handler)
        handler(value);
}
