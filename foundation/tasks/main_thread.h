#pragma once

#include <chrono>
#include <functional>
#include <thread>

// The main-thread dispatcher: how a worker runs code on the main thread.
// Every wait of the main thread (queue waits, joins, modal loops) keeps calling
// CheckSynchronize, or waits through WaitUntil, so a worker never blocks
// forever on a waiting main thread. The GUI layer installs a wake hook that
// posts to Qt's event loop; tests pump CheckSynchronize themselves.
class TMainThread
{
public:
    TMainThread() = delete;

    // The thread that called this first is the main thread, unless set here.
    static void SetMainThreadId(std::thread::id id);
    static std::thread::id MainThreadId();
    static bool IsMainThread();

    // Runs fn on the main thread and waits for it; on the main thread it runs at
    // once. An exception fn raises reaches the caller.
    static void Synchronize(std::function<void()> fn);
    // Queues fn for the main thread and returns at once.
    static void Queue(std::function<void()> fn);

    // Main thread only: runs the calls waiting for it, after waiting up to
    // timeout for the first one (or for NotifyWaiters). Returns whether any
    // call ran.
    static bool CheckSynchronize(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

    // Waits until done() answers true or timeout has passed, and answers done().
    // On the main thread it runs the workers' calls meanwhile; on any thread
    // done() is asked again whenever a call arrives or NotifyWaiters is called,
    // so whoever changes what a waiter waits for calls NotifyWaiters.
    static bool WaitUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds::max());
    static void NotifyWaiters();

    // Called (from any thread) whenever a call is queued, so an event loop can
    // schedule CheckSynchronize. Empty by default.
    static void SetWakeMainThread(std::function<void()> wake);
};
