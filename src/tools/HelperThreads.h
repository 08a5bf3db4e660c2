// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <pthread.h>
#include <sched.h>
#include <vector>

namespace quilmo_convert {

// Tells the processor that this thread spins waiting for another: it then
// leaves the core to its other thread and draws less power.
inline void relaxProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Threads started away from the processor the starting thread runs on, and
// joined when this goes. Left to the scheduler, a new thread may wait on the
// busy starting processor for milliseconds before it is moved to an idle
// one, and then holds up the starting thread for a millisecond more.
class HelperThreads
{
public:
    HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;
    ~HelperThreads();

    // Runs job, which must outlive the thread. False when no thread could
    // be started; never throws, so a thread that runs is one that is joined.
    bool start(const std::function<void()>& job);

    // The processors this process may run on, at least 1.
    static unsigned processorsAllowed();

private:
    cpu_set_t m_elsewhere;
    std::vector<pthread_t> m_threads;
};

// How long a thread that waits for another stays awake before it sleeps:
// twice as long as its last wait took, within bounds. Waits about as long as
// a block takes to be converted or written then end awake, while a thread
// that waits long every time (for a slow reader of the output) soon sleeps
// at once.
class Patience
{
public:
    Patience(std::chrono::nanoseconds least, std::chrono::nanoseconds most)
        : m_least(least), m_most(most), m_awake(least)
    {
    }
    std::chrono::nanoseconds awake() const { return m_awake; }
    void waited(std::chrono::nanoseconds took)
    {
        m_awake = took > m_most ? m_least : std::clamp(2 * took, m_least, m_most);
    }

private:
    std::chrono::nanoseconds m_least;
    std::chrono::nanoseconds m_most;
    std::chrono::nanoseconds m_awake;
};

// A word of 32 bits that threads wait on until another changes it. A waiter
// may first stay awake for a while: a thread put to sleep costs the one
// that wakes it a system call, and itself a wake that takes hundreds of
// microseconds on some virtual machines. Then it sleeps on a futex of its
// own making, so nothing spins or yields on top (libstdc++'s atomic wait
// does both before it sleeps). A change makes a system call only while
// someone sleeps.
class WaitWord
{
public:
    explicit WaitWord(unsigned value = 0) : m_value(value) {}

    unsigned load() const { return m_value.load(std::memory_order_acquire); }
    void store(unsigned value)
    {
        m_value.store(value);
        wake();
    }
    void add(unsigned count)
    {
        m_value.fetch_add(count);
        wake();
    }
    void setBits(unsigned bits)
    {
        m_value.fetch_or(bits);
        wake();
    }
    // Sets it to `to` if it still is `expected`, else `expected` to what it
    // is. Nobody waits for this change: it wakes nobody.
    bool replace(unsigned& expected, unsigned to)
    {
        return m_value.compare_exchange_weak(expected, to, std::memory_order_acquire);
    }

    // Until the word is no longer `from`, awake for a while first, or for
    // `most` at most; returns what it is then.
    unsigned waitWhile(unsigned from, Patience& patience,
                       std::chrono::nanoseconds most = std::chrono::nanoseconds::max()) const;

private:
    void wake();

    std::atomic<unsigned> m_value;
    mutable std::atomic<unsigned> m_sleepers{0};
};

} // namespace quilmo_convert
