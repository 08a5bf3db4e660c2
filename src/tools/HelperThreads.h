#pragma once

#include <functional>
#include <pthread.h>
#include <sched.h>
#include <vector>

namespace quilmo_convert {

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

private:
    cpu_set_t m_elsewhere;
    std::vector<pthread_t> m_threads;
};

} // namespace quilmo_convert
