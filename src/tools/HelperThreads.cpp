// SPDX-License-Identifier: GPL-3.0-or-later
#include "HelperThreads.h"

#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <new>
#include <sys/syscall.h>
#include <unistd.h>

namespace quilmo_convert {

namespace {

// Returns the raw system call result, which both callers ignore: a waiter judges by the word
// itself, not by why the call came back.
long futex(const std::atomic<unsigned>& word, int operation, unsigned value, const timespec* timeout)
{
    // The kernel compares the plain integer in memory, so the atomic must be exactly that integer,
    // with no lock beside it.
    static_assert(sizeof(std::atomic<unsigned>) == sizeof(unsigned) &&
                  std::atomic<unsigned>::is_always_lock_free);
    return ::syscall(SYS_futex, const_cast<std::atomic<unsigned>*>(&word), operation, value, timeout, nullptr,
                     0);
}

} // namespace

// Builds the set of processors for the helpers: those allowed to the calling thread, less the one
// it is running on. With a single allowed processor that one stays in; if the set can't be read it
// is left empty, and start() then sets no affinity.
HelperThreads::HelperThreads()
{
    CPU_ZERO(&m_elsewhere);
    if (sched_getaffinity(0, sizeof m_elsewhere, &m_elsewhere) != 0)
        CPU_ZERO(&m_elsewhere);
    const int here = sched_getcpu();
    if (here >= 0 && CPU_COUNT(&m_elsewhere) > 1)
        CPU_CLR(here, &m_elsewhere);
}

HelperThreads::~HelperThreads()
{
    for (const pthread_t thread : m_threads)
        pthread_join(thread, nullptr);
}

// The thread gets the address of `job`, not a copy, so the caller must keep the function alive
// until the thread has finished with it. False means that no thread was started.
bool HelperThreads::start(const std::function<void()>& job)
{
    // Room to note the thread before it runs: once it does, it must be joined.
    try {
        m_threads.reserve(m_threads.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    if (CPU_COUNT(&m_elsewhere) > 0)
        pthread_attr_setaffinity_np(&attributes, sizeof m_elsewhere, &m_elsewhere);
    pthread_t thread;
    const int failed = pthread_create(
        &thread, &attributes,
        [](void* function) -> void* {
            (*static_cast<const std::function<void()>*>(function))();
            return nullptr;
        },
        const_cast<std::function<void()>*>(&job));
    pthread_attr_destroy(&attributes);
    if (failed != 0)
        return false;
    // Cannot throw, as the room was reserved above.
    m_threads.push_back(thread);
    return true;
}

unsigned HelperThreads::processorsAllowed()
{
    cpu_set_t processors;
    CPU_ZERO(&processors);
    if (sched_getaffinity(0, sizeof processors, &processors) != 0)
        return 1;
    return static_cast<unsigned>(std::max(CPU_COUNT(&processors), 1));
}

// Returns the first value seen that differs from `from`, or `from` itself once `most` has passed.
// It first spins for as long as `patience` grants, then sleeps in the kernel; either way the time
// taken is reported back to `patience`.
unsigned WaitWord::waitWhile(unsigned from, Patience& patience, std::chrono::nanoseconds most) const
{
    unsigned now = load();
    if (now != from)
        return now;
    const auto start = std::chrono::steady_clock::now();
    // Adding the largest duration to the present would overflow, so it stands for no limit.
    const auto end =
        most == std::chrono::nanoseconds::max() ? std::chrono::steady_clock::time_point::max() : start + most;
    for (auto until = std::min(start + patience.awake(), end); std::chrono::steady_clock::now() < until;) {
        for (int i = 0; i < 16; ++i) {
            if ((now = load()) != from) {
                patience.waited(std::chrono::steady_clock::now() - start);
                return now;
            }
            relaxProcessor();
        }
    }
    // Counted before the word is looked at again, and the word changed
    // before the count is looked at (both in one order every thread sees):
    // either this sees the change or the change sees this sleeper.
    m_sleepers.fetch_add(1);
    for (auto at = std::chrono::steady_clock::now(); (now = m_value.load()) == from && at < end;
         at = std::chrono::steady_clock::now()) {
        // Returns at once unless the word still is `from`.
        if (end == std::chrono::steady_clock::time_point::max()) {
            futex(m_value, FUTEX_WAIT_PRIVATE, from, nullptr);
        } else {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - at).count();
            // The timeout is relative, so it is worked out anew each round: 1500000000 ns left
            // gives 1 s and 500000000 ns.
            const timespec timeout{static_cast<time_t>(left / 1000000000),
                                   static_cast<long>(left % 1000000000)};
            futex(m_value, FUTEX_WAIT_PRIVATE, from, &timeout);
        }
    }
    // Relaxed will do: a count seen too high only costs a needless wake call.
    m_sleepers.fetch_sub(1, std::memory_order_relaxed);
    patience.waited(std::chrono::steady_clock::now() - start);
    return now;
}

// To be called after the word has changed. Without sleepers it makes no system call; otherwise it
// wakes them all.
void WaitWord::wake()
{
    if (m_sleepers.load() != 0)
        futex(m_value, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
}

} // namespace quilmo_convert
