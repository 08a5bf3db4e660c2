#include "HelperThreads.h"

#include <new>

namespace quilmo_convert {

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
    m_threads.push_back(thread);
    return true;
}

} // namespace quilmo_convert
