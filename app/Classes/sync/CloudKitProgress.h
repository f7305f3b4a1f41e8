#pragma once

#include <functional>
#include <mutex>

// The progress of one cloud operation: each record or applied object moves it one
// ten-thousandth of the remaining way to 1.0. Any thread may use it.
class CloudKitProgress {
public:
    static constexpr double targetProgress = 1.0;
    static constexpr double progressFactor = 0.0001;

    void setHandler(std::function<void(double)> handler);
    // Jumps to `value` and reports it.
    void set(double value);
    void advance();
    double current() const;

private:
    void report(double value) const;

    mutable std::mutex m_mutex;
    double m_current = 0.0;
    std::function<void(double)> m_handler;
};
