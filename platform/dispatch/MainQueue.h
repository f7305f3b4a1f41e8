#pragma once

#include <functional>

// The main queue is the event loop of the thread that runs the Qt application object.
namespace MainQueue {

bool isMainThread();
// Runs `task` on the main thread's event loop, never inside this call.
void async(std::function<void()> task);
// Runs `task` on the main thread's event loop `ms` milliseconds from now.
void asyncAfter(int ms, std::function<void()> task);

} // namespace MainQueue
