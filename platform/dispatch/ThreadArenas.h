#pragma once

// Background work runs on threads that come and go, and glibc gives each new thread an
// arena of its own that keeps the largest task's pages after the thread has ended: eight of
// them held some 60 MB over a day. This limits the process to two arenas, which hold what
// one task needs; call it first thing in main, before any thread starts.
void limitThreadArenas();
