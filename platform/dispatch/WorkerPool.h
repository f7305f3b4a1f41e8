#pragma once

class QThreadPool;

// The threads that background queues borrow. Queues limit their own concurrency;
// the pool only lends threads.
QThreadPool& workerPool();
