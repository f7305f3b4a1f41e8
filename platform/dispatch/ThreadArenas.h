#pragma once

#include <chrono>

class QObject;

// Background work runs on threads that come and go, and glibc gives threads that allocate at
// the same time arenas of their own, each keeping the pages freed in it for its next
// allocations: eight of them held some 60 MB over a day. With two arenas they kept little, but
// the threads of a sync waited for each other's arena locks, which cost a pull a quarter of its
// time. So the process has eight, and hands what they keep back at intervals. Call it first
// thing in main, before any thread starts.
void limitThreadArenas();

// Every `interval`, for as long as `context` lives, a worker hands the pages freed in every
// arena back to the system.
void trimFreedPagesPeriodically(QObject* context, std::chrono::milliseconds interval);
