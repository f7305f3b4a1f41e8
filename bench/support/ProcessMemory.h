#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

// Memory figures of a process from its /proc status, in megabytes; 0 when they cannot be read.
namespace ProcessMemory {

// The status line `key` ("VmHWM", "VmRSS") of the process `pid`, 0 meaning this one.
double megabytes(const QByteArray& key, qint64 pid = 0);
inline double peak(qint64 pid = 0) {
    return megabytes("VmHWM", pid);
}
inline double resident() {
    return megabytes("VmRSS");
}
// Hands freed memory back and starts this process's peak afresh at its present size, so that
// the peak a benchmark reports is its own and not that of the store it was given.
void resetPeak();

} // namespace ProcessMemory
