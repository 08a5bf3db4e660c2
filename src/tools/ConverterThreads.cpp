// Converting a regular file on several threads. Each thread takes the next
// block, reads it with pread() into buffers of its own, converts it there
// while it is still in that processor's cache, then waits until the block
// before it has been written and writes it: the output is byte for byte the
// one a single thread gives, and nothing is held for longer than a block.
//
// A block's text runs from the first cut near its start to the first cut
// near the next block's start, where a cut is a place before an ASCII byte:
// an ASCII byte is never part of a longer UTF-8 sequence, nor a mark that
// composes with the letter before it, so the text on each side of a cut
// converts alone as it does together. Both neighbours look for the same cut
// in the same bytes. A block with no cut within reach of its start (a long
// run of letters outside ASCII) has no text of its own: the thread of the
// block before converts on through it, one block after another, while the
// others wait.

#include "Converter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <pthread.h>
#include <sched.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace quilmo_convert {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kNoCut = std::string_view::npos;
constexpr std::uint64_t kStopped = ~std::uint64_t{0};

void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

std::size_t firstCut(const unsigned char* data, std::size_t size)
{
    const auto* found = std::find_if(data, data + size, [](unsigned char byte) { return byte < 0x80; });
    return found == data + size ? kNoCut : static_cast<std::size_t>(found - data);
}

// Whose turn it is to write: the number of the next block to be written, or
// kStopped once the input has ended or failed.
class Turns
{
public:
    // False when the conversion stopped before block k's turn came.
    //
    // The block before is usually microseconds from done, and a thread that
    // went to sleep takes a few hundred microseconds to wake on some (virtual)
    // machines: long enough for every other thread to fall asleep behind it,
    // one block after another. So a thread waits awake for a millisecond,
    // longer than a wake takes, before it sleeps; unless its last wait was a
    // long one (the output is slow to take the blocks: a pipe, a slow disk),
    // when staying awake would only burn the processor.
    bool waitFor(std::uint64_t block, bool& lastWaitWasLong)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        const Clock::time_point sleepAfter =
            start + (lastWaitWasLong ? std::chrono::microseconds(20) : std::chrono::microseconds(1000));
        for (unsigned spins = 0;; ++spins) {
            const std::uint64_t now = m_turn.load(std::memory_order_acquire);
            if (now == block || now == kStopped) {
                lastWaitWasLong = Clock::now() - start > std::chrono::milliseconds(5);
                return now == block;
            }
            if (spins % 64 != 63 || Clock::now() < sleepAfter)
                pause();
            else
                m_turn.wait(now, std::memory_order_acquire);
        }
    }
    void pass(std::uint64_t block)
    {
        m_turn.store(block, std::memory_order_release);
        m_turn.notify_all();
    }
    void stop() { pass(kStopped); }
    bool stopped() const { return m_turn.load(std::memory_order_relaxed) == kStopped; }

private:
    std::atomic<std::uint64_t> m_turn{0};
};

// Threads started away from the processor the starting thread runs on. Left
// to the scheduler, a new thread may wait on the busy starting processor for
// milliseconds before it is moved to an idle one, and then holds up the
// starting thread for a millisecond more.
class HelperThreads
{
public:
    HelperThreads()
    {
        CPU_ZERO(&m_elsewhere);
        if (sched_getaffinity(0, sizeof m_elsewhere, &m_elsewhere) != 0)
            CPU_ZERO(&m_elsewhere);
        const int here = sched_getcpu();
        if (here >= 0 && CPU_COUNT(&m_elsewhere) > 1)
            CPU_CLR(here, &m_elsewhere);
    }
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;
    ~HelperThreads()
    {
        for (const pthread_t thread : m_threads)
            pthread_join(thread, nullptr);
    }

    // False when no thread could be started.
    bool start(const std::function<void()>& job)
    {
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

private:
    cpu_set_t m_elsewhere;
    std::vector<pthread_t> m_threads;
};

} // namespace

ConversionResult Converter::convertInParallel(int in, std::uint64_t from, unsigned threads, int out,
                                              NonAsciiReport* report)
{
    const std::size_t block = m_sizes.threadBlock;
    const std::size_t reach = m_sizes.reach;
    const bool validating = m_input == Encoding::Cp1250;
    // Written only by the thread whose turn it is.
    ConversionResult result;
    bool valid = true;
    bool multiByte = false;
    bool reachedEnd = false;
    std::uint64_t endPosition = from;
    // Read by all: once the input is known not to be UTF-8, nobody checks further.
    std::atomic<bool> mayBeUtf8{validating};
    std::atomic<std::uint64_t> nextBlock{0};
    Turns turns;

    // Reads until size bytes are in, the input ends or a read fails (-1).
    const auto readFully = [&](std::uint64_t position, unsigned char* into, std::size_t size) -> long {
        Source source{in, true, position};
        std::size_t got = 0;
        while (got < size) {
            const long now = source.read(into + got, size - got);
            if (now < 0 && errno == EINTR)
                continue;
            if (now < 0)
                return -1;
            if (now == 0)
                break;
            got += static_cast<std::size_t>(now);
        }
        return static_cast<long>(got);
    };
    const auto note = [&](const quilmo::Utf8Validator& validator) {
        valid = valid && validator.isValid();
        multiByte = multiByte || validator.hasMultiByteSequence();
        if (!valid)
            mayBeUtf8.store(false, std::memory_order_relaxed);
    };
    const auto finish = [&](std::uint64_t position) {
        endPosition = position;
        reachedEnd = true;
        turns.stop();
    };

    const auto work = [&](Buffers& buffers) {
        unsigned char* const data = buffers.in.get() + kPage;
        bool lastWaitWasLong = false;
        while (!turns.stopped()) {
            const std::uint64_t k = nextBlock.fetch_add(1, std::memory_order_relaxed);
            const std::uint64_t position = from + k * block;
            const long got = readFully(position, data, block + reach);
            if (got < 0) {
                const int error = errno;
                if (turns.waitFor(k, lastWaitWasLong)) {
                    result.readError = error;
                    turns.stop();
                }
                return;
            }
            const auto size = static_cast<std::size_t>(got);
            if (size == 0 && k > 0)
                return; // beyond the end: the block before ended the input
            std::size_t start = 0;
            if (k > 0) {
                start = firstCut(data, std::min(size, reach));
                if (start == kNoCut)
                    continue; // the text of a block before runs on through this one
            }
            std::size_t end = size;
            bool runsOn = false;
            if (size > block) {
                const std::size_t cut = firstCut(data + block, size - block);
                if (cut != kNoCut)
                    end = block + cut;
                else
                    runsOn = size == block + reach;
            }
            quilmo::Utf8Validator validator;
            if (!runsOn) {
                if (validating && mayBeUtf8.load(std::memory_order_relaxed)) {
                    validator.feed(
                        std::string_view(reinterpret_cast<const char*>(data + start), end - start));
                    validator.finish();
                }
                const Piece piece = convertPiece(data + start, end - start, true, buffers.out.get());
                if (!turns.waitFor(k, lastWaitWasLong))
                    return;
                note(validator);
                if (piece.invalidAt != kNoCut && result.firstInvalidByte == ConversionResult::kNone)
                    result.firstInvalidByte = position - from + start + piece.invalidAt;
                if (!emit(out, piece.data, piece.size, report, result)) {
                    turns.stop();
                    return;
                }
                if (end == size) {
                    finish(position + end);
                    return;
                }
                turns.pass(k + 1);
                continue;
            }
            // No cut within reach of the next block's start: find the first
            // block that has one, and convert everything up to it in one go.
            if (!turns.waitFor(k, lastWaitWasLong))
                return;
            std::uint64_t until = kStopped; // the input's end
            std::uint64_t next = k + 1;
            for (;; ++next) {
                const long seen = readFully(from + next * block, buffers.out.get(), reach);
                const std::size_t cut =
                    seen <= 0 ? kNoCut : firstCut(buffers.out.get(), static_cast<std::size_t>(seen));
                if (cut != kNoCut) {
                    until = from + next * block + cut;
                    break;
                }
                if (seen < static_cast<long>(reach))
                    break;
            }
            Source rest{in, true, position + start, until};
            stream(rest, buffers, block, position + start - from, out, report, validator, result);
            if (result.readError != 0 || result.writeError != 0) {
                turns.stop();
                return;
            }
            validator.finish();
            note(validator);
            if (until == kStopped) {
                finish(rest.position);
                return;
            }
            turns.pass(next);
        }
    };

    std::vector<Buffers> buffers;
    std::vector<std::function<void()>> jobs;
    buffers.reserve(threads - 1);
    jobs.reserve(threads - 1);
    {
        HelperThreads helpers;
        try {
            for (unsigned i = 1; i < threads; ++i) {
                buffers.emplace_back(block, reach);
                jobs.emplace_back([&work, &buffers = buffers.back()] { work(buffers); });
                if (!helpers.start(jobs.back()))
                    break; // fewer threads than asked for: the ones there are do the work
            }
        } catch (const std::bad_alloc&) {
        }
        work(m_buffers);
    }
    if (reachedEnd) {
        ::lseek(in, static_cast<off_t>(endPosition), SEEK_SET);
        result.looksLikeUtf8 = validating && valid && multiByte;
    }
    return result;
}

} // namespace quilmo_convert
