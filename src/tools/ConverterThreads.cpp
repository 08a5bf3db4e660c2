// Converting a regular file on several threads. Each thread takes the next
// block, reads it with pread() into buffers of its own and converts it there,
// while it is still in that processor's cache. Blocks are written in order:
// whoever finishes the block next in line writes it, and every block after it
// that is ready, while the others go on converting; a thread whose two
// converted blocks both wait to be written sleeps until one is. So no thread
// waits for another to wake (which takes hundreds of microseconds on some
// virtual machines), none stays awake waiting for another's block (which
// would take the processor from a slow reader of the output), and the output
// is byte for byte the one a single thread gives.
//
// A block's text runs from the first cut near its start to the first cut
// near the next block's start, where a cut is a place before an ASCII byte:
// an ASCII byte is never part of a longer UTF-8 sequence, nor a mark that
// composes with the letter before it, so the text on each side of a cut
// converts alone as it does together. Both neighbours look for the same cut
// in the same bytes. A block with no cut within reach of its start (a long
// run of letters outside ASCII) has no text of its own: the thread of the
// block before converts on through it when its turn to write comes, one
// block after another.

#include "Converter.h"

#include "NonAsciiReport.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <functional>
#include <pthread.h>
#include <sched.h>
#include <string_view>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quilmo_convert {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kNoCut = std::string_view::npos;
constexpr std::uint64_t kToTheEnd = ~std::uint64_t{0};
// How far the blocks being read may run ahead of the one being written.
constexpr std::uint64_t kAhead = 64;
// The most blocks written at once.
constexpr int kGathered = 8;

void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

void nap()
{
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

std::size_t firstCut(const unsigned char* data, std::size_t size)
{
    const auto* found = std::find_if(data, data + size, [](unsigned char byte) { return byte < 0x80; });
    return found == data + size ? kNoCut : static_cast<std::size_t>(found - data);
}

// Held for a few instructions at a time, never across a system call: a lock
// that put its waiters to sleep would make them wait for a wake instead.
class SpinLock
{
public:
    void lock()
    {
        while (m_held.exchange(true, std::memory_order_acquire)) {
            while (m_held.load(std::memory_order_relaxed))
                pause();
        }
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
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
    // Code page 1250 text is converted where it is read, in a block that is
    // then written; every other text from `in` into one.
    const bool inPlace = m_input == Encoding::Cp1250 && m_output == Encoding::Cp1250;

    // A thread's buffers, and which of its two output blocks are free.
    struct Worker
    {
        Buffers* buffers;
        unsigned char* outputs[2];
        std::atomic<unsigned> free{3}; // bit 0 and 1: the blocks; bit 2: stop
    };
    // A block converted, or found to hold nothing of its own, waiting its turn.
    struct Block
    {
        enum class State : unsigned char {
            Converting,
            Ready,
            Empty,
            RunsOn,
            Failed
        } state = State::Converting;
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        std::uint64_t invalidAt = ConversionResult::kNone; // from the input's start
        bool valid = true;                                 // code page 1250: as UTF-8
        bool multiByte = false;
        bool last = false; // the input ends with this block, at endPosition
        std::uint64_t endPosition = 0;
        std::uint64_t runsFrom = 0; // RunsOn: where its text starts
        int error = 0;              // of a failed read
        Worker* owner = nullptr;
        unsigned output = 0;
    };

    // Written by this thread alone, the one that writes.
    ConversionResult result;
    bool valid = true;
    bool multiByte = false;
    bool reachedEnd = false;
    std::uint64_t endPosition = from;
    // The blocks from `turn` on, by their number, under the lock (a block is
    // taken only while fewer than kAhead are before it, and each thread may
    // just have checked that). `turn` moves on in this thread alone.
    SpinLock lock;
    std::vector<Block> waiting(kAhead + threads + 1);
    const auto slot = [&](std::uint64_t k) -> Block& { return waiting[k % waiting.size()]; };
    std::atomic<std::uint64_t> turn{0};
    std::atomic<std::uint64_t> nextBlock{0};
    std::atomic<unsigned> published{0}; // counts the blocks handed in, to wake this thread
    std::atomic<bool> stopped{false};
    std::atomic<bool> mayBeUtf8{validating}; // once not, nobody checks further
    std::vector<Worker*> workers;

    const auto stop = [&] {
        stopped.store(true, std::memory_order_relaxed);
        for (Worker* worker : workers) {
            worker->free.fetch_or(4);
            worker->free.notify_all();
        }
    };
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
    const auto mayTakeBlock = [&](const Worker& worker) {
        return (worker.free.load(std::memory_order_acquire) & 3) != 0 &&
               nextBlock.load(std::memory_order_relaxed) < turn.load(std::memory_order_relaxed) + kAhead;
    };

    // Takes the next block, reads and converts it into a free output block of
    // the worker's, and hands it in.
    const auto convertNext = [&](Worker& worker) {
        const unsigned output = (worker.free.load(std::memory_order_acquire) & 1) != 0 ? 0 : 1;
        worker.free.fetch_and(~(1u << output), std::memory_order_relaxed);
        unsigned char* const converted = worker.outputs[output];
        const std::uint64_t k = nextBlock.fetch_add(1, std::memory_order_relaxed);
        Block done;
        done.owner = &worker;
        done.output = output;
        const auto keepNothing = [&] {
            worker.free.fetch_or(1u << output, std::memory_order_relaxed);
            done.owner = nullptr;
        };
        const std::uint64_t position = from + k * block;
        unsigned char* const read = inPlace ? converted : worker.buffers->in.get() + kPage;
        const long got = readFully(position, read, block + reach);
        const auto size = static_cast<std::size_t>(std::max(got, 0L));
        std::size_t start = 0;
        if (k > 0)
            start = size == 0 ? kNoCut : firstCut(read, std::min(size, reach));
        std::size_t end = size;
        bool runsOn = false;
        if (size > block) {
            const std::size_t cut = firstCut(read + block, size - block);
            if (cut != kNoCut)
                end = block + cut;
            else
                runsOn = size == block + reach;
        }
        if (got < 0) {
            done.state = Block::State::Failed;
            done.error = errno;
            keepNothing();
        } else if (start == kNoCut) {
            // Beyond the end, or inside the text of a block before.
            done.state = Block::State::Empty;
            keepNothing();
        } else if (runsOn) {
            // No cut within reach of the next block's start: the writing
            // thread converts this block's text on when its turn comes.
            done.state = Block::State::RunsOn;
            done.runsFrom = position + start;
            keepNothing();
        } else {
            if (validating && mayBeUtf8.load(std::memory_order_relaxed)) {
                quilmo::Utf8Validator validator;
                validator.feed(std::string_view(reinterpret_cast<const char*>(read + start), end - start));
                validator.finish();
                done.valid = validator.isValid();
                done.multiByte = validator.hasMultiByteSequence();
            }
            const Piece piece = convertPiece(read + start, end - start, true, converted);
            done.state = Block::State::Ready;
            done.data = piece.data;
            done.size = piece.size;
            if (piece.invalidAt != kNoCut)
                done.invalidAt = position - from + start + piece.invalidAt;
            done.last = end == size;
            done.endPosition = position + end;
        }
        lock.lock();
        slot(k) = done;
        lock.unlock();
        published.fetch_add(1, std::memory_order_release);
        published.notify_one();
        return done.state != Block::State::Failed;
    };

    // The helpers convert blocks for as long as they have output blocks free.
    const auto help = [&](Worker& worker) {
        for (;;) {
            unsigned free;
            while ((free = worker.free.load(std::memory_order_acquire)) == 0)
                worker.free.wait(0, std::memory_order_acquire);
            if ((free & 4) != 0 || stopped.load(std::memory_order_relaxed))
                return;
            while (!mayTakeBlock(worker) && !stopped.load(std::memory_order_relaxed))
                nap();
            if (stopped.load(std::memory_order_relaxed) || !convertNext(worker))
                return;
        }
    };

    // This thread writes: every block in turn, gathered into one system call
    // where several are ready (fewer and larger writes, which a pipe or a file
    // system takes much faster), converting blocks of its own in between.
    Worker* self = nullptr;
    PageAlignedBlock streamed; // for the text of a block that runs on
    const auto note = [&](bool pieceValid, bool pieceMultiByte) {
        valid = valid && pieceValid;
        multiByte = multiByte || pieceMultiByte;
        if (!valid)
            mayBeUtf8.store(false, std::memory_order_relaxed);
    };
    const auto finish = [&](std::uint64_t position) {
        endPosition = position;
        reachedEnd = true;
        stop();
    };
    const auto deliver = [&](const Block* blocks, std::size_t count) {
        iovec pieces[kGathered];
        int gathered = 0;
        const auto flush = [&] {
            if (gathered > 0 && result.writeError == 0 && !writeAll(out, pieces, gathered))
                result.writeError = errno;
            gathered = 0;
            return result.writeError == 0;
        };
        for (std::size_t i = 0; i < count; ++i) {
            const Block& done = blocks[i];
            if (done.state == Block::State::Failed) {
                flush();
                result.readError = done.error;
                stop();
                return;
            }
            if (done.state == Block::State::Ready) {
                note(done.valid, done.multiByte);
                if (done.invalidAt != ConversionResult::kNone &&
                    result.firstInvalidByte == ConversionResult::kNone)
                    result.firstInvalidByte = done.invalidAt;
                if (report != nullptr)
                    report->add(done.data, done.size);
                pieces[gathered++] = {const_cast<unsigned char*>(done.data), done.size};
            }
            if (done.last) {
                if (flush())
                    finish(done.endPosition);
                else
                    stop();
                return;
            }
        }
        if (!flush())
            stop();
    };
    // Converts the text of a block with no cut near its end: up to the first
    // cut near the start of a block after it, or to the input's end.
    const auto runOn = [&](std::uint64_t k, const Block& first) {
        if (!streamed)
            streamed.reset(newSpareBlock(m_buffers.outSize));
        std::uint64_t until = kToTheEnd;
        for (std::uint64_t next = k + 1;; ++next) {
            const long seen = readFully(from + next * block, streamed.get(), reach);
            const std::size_t cut =
                seen <= 0 ? kNoCut : firstCut(streamed.get(), static_cast<std::size_t>(seen));
            if (cut != kNoCut) {
                until = from + next * block + cut;
                break;
            }
            if (seen < static_cast<long>(reach))
                break;
        }
        Source rest{in, true, first.runsFrom, until};
        quilmo::Utf8Validator validator;
        stream(rest, self->buffers->in.get(), streamed.get(), block, first.runsFrom - from, out, report,
               validator, result);
        validator.finish();
        note(validator.isValid(), validator.hasMultiByteSequence());
        if (result.readError != 0 || result.writeError != 0)
            stop();
        else if (until == kToTheEnd)
            finish(rest.position);
    };
    const auto write = [&] {
        while (!stopped.load(std::memory_order_relaxed)) {
            Block blocks[kGathered];
            std::size_t count = 0;
            const std::uint64_t first = turn.load(std::memory_order_relaxed);
            lock.lock();
            while (count < kGathered) {
                const std::uint64_t k = turn.load(std::memory_order_relaxed);
                Block& next = slot(k);
                if (next.state == Block::State::Converting ||
                    (next.state == Block::State::RunsOn && count > 0))
                    break;
                // A block alone waits for the next while this thread has
                // work of its own: one write of two blocks is much faster
                // than two writes.
                if (count == 0 && (next.state == Block::State::Ready || next.state == Block::State::Empty) &&
                    !next.last && slot(k + 1).state == Block::State::Converting && mayTakeBlock(*self))
                    break;
                blocks[count++] = next;
                next = Block();
                turn.store(k + 1, std::memory_order_relaxed);
                if (blocks[count - 1].state == Block::State::RunsOn)
                    break;
            }
            lock.unlock();
            if (count == 0)
                return;
            if (blocks[0].state == Block::State::RunsOn)
                runOn(first, blocks[0]);
            else
                deliver(blocks, count);
            for (std::size_t i = 0; i < count; ++i) {
                if (blocks[i].owner != nullptr) {
                    blocks[i].owner->free.fetch_or(1u << blocks[i].output);
                    blocks[i].owner->free.notify_one();
                }
            }
        }
    };
    const auto lead = [&](Worker& worker) {
        self = &worker;
        while (!stopped.load(std::memory_order_relaxed)) {
            const unsigned seen = published.load(std::memory_order_acquire);
            write();
            if (stopped.load(std::memory_order_relaxed))
                return;
            if (mayTakeBlock(worker)) {
                convertNext(worker);
                continue;
            }
            // The block whose turn it is is still being converted: a few
            // microseconds, as a rule, so wait awake for it a while.
            const auto sleepAfter = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
            bool handedIn = false;
            while (!handedIn && std::chrono::steady_clock::now() < sleepAfter) {
                pause();
                handedIn = published.load(std::memory_order_acquire) != seen;
            }
            if (!handedIn)
                published.wait(seen, std::memory_order_acquire);
        }
    };

    // The buffers: this thread's own, with a second output block, and a set
    // for each helper.
    if (!m_buffers.spare)
        m_buffers.spare.reset(newSpareBlock(m_buffers.outSize));
    std::deque<Buffers> helperBuffers;
    std::deque<Worker> pool;
    pool.emplace_back();
    pool.back().buffers = &m_buffers;
    try {
        for (unsigned i = 1; i < threads; ++i) {
            Buffers& buffers = helperBuffers.emplace_back(block, reach);
            buffers.spare.reset(newSpareBlock(buffers.outSize));
            pool.emplace_back();
            pool.back().buffers = &buffers;
        }
    } catch (const std::bad_alloc&) {
        // Fewer threads than asked for: the ones there are do the work.
    }
    for (Worker& worker : pool) {
        worker.outputs[0] = worker.buffers->out.get();
        worker.outputs[1] = worker.buffers->spare.get();
        workers.push_back(&worker);
    }
    std::vector<std::function<void()>> jobs;
    jobs.reserve(pool.size());
    {
        HelperThreads helpers;
        for (std::size_t i = 1; i < pool.size(); ++i) {
            jobs.emplace_back([&help, &worker = pool[i]] { help(worker); });
            if (!helpers.start(jobs.back()))
                break;
        }
        try {
            lead(pool.front());
        } catch (...) {
            stop(); // the helpers end before the error goes on
            throw;
        }
    }
    if (reachedEnd) {
        ::lseek(in, static_cast<off_t>(endPosition), SEEK_SET);
        result.looksLikeUtf8 = validating && valid && multiByte;
    }
    return result;
}

} // namespace quilmo_convert
