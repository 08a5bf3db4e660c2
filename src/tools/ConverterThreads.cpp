// SPDX-License-Identifier: GPL-3.0-or-later
// Converting a regular file on several threads. Each thread takes the next
// block, reads it with pread() into a buffer of its own and converts it into
// a free output block, while it is still in that processor's cache. The
// starting thread writes every block in turn, several that are ready in one
// writev(), and converts blocks itself only while the helpers fall behind.
// It calls on as many helpers as keep it writing, from what a block takes to
// convert and to write: all of them into /dev/null; two or three into a
// file, where the run then takes what the kernel's copying of the output
// takes; none while the reader of a pipe lags behind, as they would only
// take the processors it needs. A thread that waits for another (a helper
// for a free output block or for the writing to move on, the writing thread
// for the block in turn) stays awake for about as long as its last wait
// took, when there is a processor for every thread, and then sleeps until
// woken; a helper not called sleeps at once. A helper that has lost its
// processor to another program holds nothing up for long: the writing
// thread converts the block in turn itself when it has waited several times
// what a block takes, leaves out what the helper hands in for it, and goes
// on alone for a while. The output is byte for byte the one a single thread
// gives.
//
// A block's text runs from the first cut near its start to the first cut
// near the next block's start, where a cut is a place before an ASCII byte:
// an ASCII byte is never part of a longer UTF-8 sequence, nor a mark that
// composes with the letter before it, so the text on each side of a cut
// converts alone as it does together. Both neighbours look for the same cut
// in the same bytes. A block with no cut within reach of its start (a long
// run of letters outside ASCII) has no text of its own: the text of the
// block before runs on through it, converted by the writing thread when its
// turn comes.
//
// The file may change while it is read (a log rotated by copying and
// truncating it): a block that finds the input ending before any cut of its
// own is the last, as a read returning 0 is for one thread, so the output is
// the file's text up to there and the threads never read on past it.

#include "Converter.h"

#include "HelperThreads.h"
#include "NonAsciiReport.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace quilmo_convert {

namespace {

constexpr std::size_t kNoCut = std::string_view::npos;
constexpr std::uint64_t kToTheEnd = ~std::uint64_t{0};
// How far the blocks being read may run ahead of the one being written.
constexpr std::uint64_t kAhead = 64;
// The most blocks written at once.
constexpr int kGathered = 8;

// How long a thread that waits for another stays awake first, at least and
// at most: about what a block takes to be read, converted or written, and
// what a few take. Only when every thread has a processor of its own:
// otherwise the one waited for may need the very processor the waiting one
// holds.
constexpr std::chrono::microseconds kLeastAwake{50};
constexpr std::chrono::microseconds kMostAwake{500};

// kNoCut when there is none, an empty piece too.
std::size_t firstCut(const unsigned char* data, std::size_t size)
{
    const auto* found = std::find_if(data, data + size, [](unsigned char byte) { return byte < 0x80; });
    return found == data + size ? kNoCut : static_cast<std::size_t>(found - data);
}

// What m_called holds once stopped: every helper goes on, to find the stop.
constexpr unsigned kStopped = ~0u;
// The output blocks: two for each thread, shared, so that the helpers have
// the writing thread's when it has no time to convert; at most 16, which
// keeps a conversion on the threads used unasked under 8 MB. One bit each
// in a word of free blocks, whose last bit says stop.
constexpr unsigned kMostOutBlocks = 16;
constexpr unsigned kStopBit = 1u << 31;

// Held for a few instructions at a time, never across a system call: a lock
// that put its waiters to sleep would make them wait for a wake instead.
class SpinLock
{
public:
    void lock()
    {
        while (m_held.exchange(true, std::memory_order_acquire)) {
            while (m_held.load(std::memory_order_relaxed))
                relaxProcessor();
        }
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

} // namespace

// One conversion of a file on several threads.
class Converter::Parallel
{
public:
    Parallel(Converter& converter, int in, std::uint64_t from, unsigned threads, int out,
             NonAsciiReport* report)
        : m_converter(converter), m_in(in), m_out(out), m_from(from), m_report(report),
          m_block(converter.m_sizes.threadBlock), m_reach(converter.m_sizes.reach),
          m_validating(converter.m_input == Encoding::Cp1250),
          m_inPlace(converter.m_input == Encoding::Cp1250 && converter.m_output == Encoding::Cp1250),
          m_processors(HelperThreads::processorsAllowed()), m_spins(threads <= m_processors),
          m_pipeSize(std::max(::fcntl(out, F_GETPIPE_SZ), 0)), m_waiting(kAhead + threads + 1),
          m_called(m_processors - 1), m_mayBeUtf8(m_validating), m_endPosition(from)
    {
        setUpWorkers(threads);
    }

    ConversionResult run();

private:
    // A thread's buffers, and how long it waits awake.
    struct Worker
    {
        Worker(unsigned helperNumber, Buffers& own, bool spins)
            : number(helperNumber), buffers(&own),
              patience(spins ? kLeastAwake : std::chrono::microseconds(0),
                       spins ? kMostAwake : std::chrono::microseconds(0))
        {
        }

        unsigned number; // 0 for the starting thread, then 1, 2 and on
        Buffers* buffers;
        Patience patience;
    };
    // A block converted, or found to hold nothing of its own, waiting its turn.
    struct Block
    {
        enum class State : unsigned char { Converting, Ready, Empty, RunsOn, Failed };
        State state = State::Converting;
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        std::uint64_t invalidAt = ConversionResult::kNone; // from the input's start
        bool valid = true;                                 // code page 1250: as UTF-8
        bool multiByte = false;
        bool last = false;             // the input ends with this block
        std::uint64_t endPosition = 0; // Ready: where its text ends
        std::uint64_t runsFrom = 0;    // RunsOn: where its text starts
        int error = 0;                 // of a failed read
        int outBlock = -1;             // Ready: the output block it is in
        // Converted by the writing thread while the helper that took it was
        // late: what the helper hands in is left.
        bool stolen = false;
    };

    void setUpWorkers(unsigned threads);

    // On any thread.
    bool isStopped() const { return m_stopped.load(std::memory_order_relaxed); }
    void stop();
    long readFully(std::uint64_t position, unsigned char* into, std::size_t size) const;
    // Whether the next block is near enough to the one being written.
    bool isWithinReach() const;
    // A free output block taken, or -1 when there is none.
    int takeOutBlock();
    // The same, waiting for one; -1 when stopped first.
    int waitForOutBlock(Patience& patience);
    // Takes the next block, reads and converts it into the output block
    // given, and hands it in. False when reading failed.
    bool convertNext(Worker& worker, int outBlock);
    // Reads block k into `read` (which may be `converted`) and converts it.
    Block readAndConvert(std::uint64_t k, unsigned char* read, unsigned char* converted);
    Block cutAndConvert(std::uint64_t k, unsigned char* read, std::size_t size, unsigned char* converted);
    // A helper: converts blocks until stopped.
    void help(Worker& worker);
    // Until this helper may take blocks; false when stopped first.
    bool waitUntilCalled(const Worker& worker) const;
    // False when stopped first.
    bool waitUntilWithinReach(Patience& patience) const;
    // The blocks from `m_turn` on, by their number, under the lock (a block
    // is taken only while fewer than kAhead are before it, and each thread
    // may just have checked that).
    Block& slot(std::uint64_t k) { return m_waiting[k % m_waiting.size()]; }

    // On the starting thread, the one that writes.
    void lead(Worker& worker);
    // How long this thread waits for the block in turn before it converts
    // that itself: several times what a block takes, as its helper may have
    // lost its processor to another program for milliseconds.
    std::chrono::nanoseconds lateAfter() const
    {
        return std::chrono::nanoseconds(
            std::max<std::int64_t>(4 * m_convertNanos.load(std::memory_order_relaxed), 200000));
    }
    // Converts block k itself, taken by a helper that is late, or by nobody
    // yet; then goes on alone for a while. False when it cannot.
    bool convertLate(Worker& worker, std::uint64_t k);
    // Whether this thread has time to convert blocks too: when no helper is
    // called, or those called take longer to read and convert a block than
    // this thread takes to write one for each of them.
    bool helpersFallBehind() const
    {
        const std::int64_t called = std::min<std::int64_t>(m_called.load(), m_helpers);
        return called == 0 || m_convertNanos.load(std::memory_order_relaxed) > called * m_writeNanos;
    }
    void writeReady();
    // Writes blocks that came in turn, in one system call: fewer and larger
    // writes, which a pipe or a file system takes much faster.
    void deliver(const Block* blocks, std::size_t count);
    // Converts the text of block k, which has no cut near its end: up to the
    // first cut near the start of a block after it, or to the input's end.
    void runOn(std::uint64_t k, const Block& first);
    // Calls as many helpers as keep this thread writing, from what a block
    // takes to convert and to write; none while the reader of a pipe lags
    // behind.
    void callHelpers();
    void note(bool valid, bool multiByte);
    // The input ends where the text written so far does.
    void finish();

    Converter& m_converter;
    const int m_in;
    const int m_out;
    const std::uint64_t m_from; // where the input stood
    NonAsciiReport* const m_report;
    const std::size_t m_block;
    const std::size_t m_reach;
    const bool m_validating; // code page 1250 input: whether it is UTF-8 after all
    // Code page 1250 text is converted where it is read, in a block that is
    // then written; every other text from the input block into one.
    const bool m_inPlace;
    const unsigned m_processors; // that this may run on
    const bool m_spins;          // whether a wait stays awake first
    const int m_pipeSize;        // of the output, when it is a pipe; else 0

    std::deque<Buffers> m_helperBuffers;
    std::deque<Worker> m_workers; // the first is the starting thread's
    std::vector<unsigned char*> m_outBlocks;

    // Shared.
    SpinLock m_lock;
    std::vector<Block> m_waiting;
    WaitWord m_freeOutBlocks;             // a bit for each, and kStopBit
    std::atomic<std::uint64_t> m_turn{0}; // moved on by the writing thread alone
    WaitWord m_turnMoves;                 // counts its moves, to wake helpers too far ahead
    std::atomic<std::uint64_t> m_nextBlock{0};
    WaitWord m_handedIn; // counts the blocks handed in, to wake the writing thread
    // The helpers that may take blocks, those numbered up to this: one for
    // each processor but the writing thread's, until measured.
    WaitWord m_called;
    std::atomic<std::int64_t> m_convertNanos{0}; // a block's reading and converting, on average
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_mayBeUtf8; // once not, nobody checks further

    // The writing thread's alone.
    std::int64_t m_helpers = 0;     // started
    std::int64_t m_writeNanos = 0;  // a block's writing, on average
    bool m_backlog = false;         // the reader of a pipe lags behind
    std::uint64_t m_aloneUntil = 0; // after a helper was late, no helper is called before this block
    PageAlignedBlock m_lateBlock;   // the output block of one converted late
    ConversionResult m_result;
    bool m_valid = true;
    bool m_multiByte = false;
    bool m_reachedEnd = false;
    std::uint64_t m_endPosition; // where the text written so far ends
    PageAlignedBlock m_runOnBlock;
};

ConversionResult Converter::convertInParallel(int in, std::uint64_t from, unsigned threads, int out,
                                              NonAsciiReport* report)
{
    return Parallel(*this, in, from, threads, out, report).run();
}

void Converter::Parallel::setUpWorkers(unsigned threads)
{
    // The starting thread's own buffers, with a second output block, and a
    // set for each helper; their output blocks go to all.
    Buffers& own = m_converter.m_buffers;
    own.addSpare();
    m_workers.emplace_back(0, own, m_spins);
    try {
        for (unsigned i = 1; i < threads; ++i) {
            Buffers& buffers = m_helperBuffers.emplace_back(m_block, m_reach);
            if (2 * i + 1 < kMostOutBlocks)
                buffers.addSpare();
            m_workers.emplace_back(i, buffers, m_spins);
        }
        m_lateBlock = own.newOutBlock();
    } catch (const std::bad_alloc&) {
        // Fewer threads than asked for: the ones there are do the work.
    }
    for (const Worker& worker : m_workers) {
        for (const PageAlignedBlock* block : {&worker.buffers->out, &worker.buffers->spare}) {
            if (*block && m_outBlocks.size() < kMostOutBlocks)
                m_outBlocks.push_back(block->get());
        }
    }
    m_freeOutBlocks.store((1u << m_outBlocks.size()) - 1);
}

ConversionResult Converter::Parallel::run()
{
    std::vector<std::function<void()>> jobs;
    jobs.reserve(m_workers.size());
    {
        HelperThreads helpers;
        try {
            for (std::size_t i = 1; i < m_workers.size(); ++i) {
                jobs.emplace_back([this, &worker = m_workers[i]] { help(worker); });
                if (!helpers.start(jobs.back()))
                    break;
                ++m_helpers;
            }
            lead(m_workers.front());
        } catch (...) {
            stop(); // the helpers end before the error goes on
            throw;
        }
    }
    if (m_reachedEnd) {
        ::lseek(m_in, static_cast<off_t>(m_endPosition), SEEK_SET);
        m_result.looksLikeUtf8 = m_validating && m_valid && m_multiByte;
    }
    return m_result;
}

void Converter::Parallel::stop()
{
    m_stopped.store(true, std::memory_order_relaxed);
    m_freeOutBlocks.setBits(kStopBit);
    m_turnMoves.add(1);
    m_called.store(kStopped);
}

// Until size bytes are in, the input ends or a read fails (-1).
long Converter::Parallel::readFully(std::uint64_t position, unsigned char* into, std::size_t size) const
{
    Source source{m_in, true, position};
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
}

bool Converter::Parallel::isWithinReach() const
{
    return m_nextBlock.load(std::memory_order_relaxed) < m_turn.load(std::memory_order_relaxed) + kAhead;
}

bool Converter::Parallel::waitUntilWithinReach(Patience& patience) const
{
    for (;;) {
        const unsigned moves = m_turnMoves.load();
        if (isStopped())
            return false;
        if (isWithinReach())
            return true;
        m_turnMoves.waitWhile(moves, patience);
    }
}

int Converter::Parallel::takeOutBlock()
{
    unsigned free = m_freeOutBlocks.load();
    while ((free & ~kStopBit) != 0) {
        const int block = __builtin_ctz(free);
        if (m_freeOutBlocks.replace(free, free & ~(1u << block)))
            return block;
    }
    return -1;
}

int Converter::Parallel::waitForOutBlock(Patience& patience)
{
    for (;;) {
        const unsigned free = m_freeOutBlocks.load();
        if ((free & kStopBit) != 0)
            return -1;
        if (free != 0) {
            if (const int block = takeOutBlock(); block >= 0)
                return block;
        } else {
            m_freeOutBlocks.waitWhile(0, patience);
        }
    }
}

bool Converter::Parallel::convertNext(Worker& worker, int outBlock)
{
    const auto start = std::chrono::steady_clock::now();
    unsigned char* const converted = m_outBlocks[static_cast<std::size_t>(outBlock)];
    const std::uint64_t k = m_nextBlock.fetch_add(1, std::memory_order_relaxed);
    Block done = readAndConvert(k, m_inPlace ? converted : worker.buffers->readAt(), converted);
    if (done.state == Block::State::Ready)
        done.outBlock = outBlock;
    m_lock.lock();
    // Written already, or being converted by the writing thread.
    const bool stolen = k < m_turn.load(std::memory_order_relaxed) || slot(k).stolen;
    if (!stolen)
        slot(k) = done;
    m_lock.unlock();
    if (stolen || done.state != Block::State::Ready)
        m_freeOutBlocks.setBits(1u << outBlock);
    m_handedIn.add(1);
    // Two threads at once may lose one's update: the average lags a little.
    // A block that took far longer (a thread that lost its processor a
    // while) counts as four times the average.
    const std::int64_t average = m_convertNanos.load(std::memory_order_relaxed);
    std::int64_t took = std::chrono::nanoseconds(std::chrono::steady_clock::now() - start).count();
    if (average > 0)
        took = std::min(took, 4 * average);
    m_convertNanos.store(average + (took - average) / 8, std::memory_order_relaxed);
    return done.state != Block::State::Failed;
}

Converter::Parallel::Block Converter::Parallel::readAndConvert(std::uint64_t k, unsigned char* read,
                                                               unsigned char* converted)
{
    const long got = readFully(m_from + k * m_block, read, m_block + m_reach);
    if (got >= 0)
        return cutAndConvert(k, read, static_cast<std::size_t>(got), converted);
    Block failed;
    failed.state = Block::State::Failed;
    failed.error = errno;
    return failed;
}

Converter::Parallel::Block Converter::Parallel::cutAndConvert(std::uint64_t k, unsigned char* read,
                                                              std::size_t size, unsigned char* converted)
{
    const std::uint64_t position = m_from + k * m_block;
    Block done;
    const std::size_t start = k == 0 ? 0 : firstCut(read, std::min(size, m_reach));
    if (start == kNoCut) {
        // Inside the text of a block before, or beyond the end: a file that
        // shrank after the blocks before were read ends here, and the
        // threads must not go on reading further blocks that hold nothing.
        done.state = Block::State::Empty;
        done.last = size < m_reach;
        return done;
    }
    std::size_t end = size;
    if (size > m_block) {
        const std::size_t cut = firstCut(read + m_block, size - m_block);
        if (cut != kNoCut) {
            end = m_block + cut;
        } else if (size == m_block + m_reach) {
            // No cut within reach of the next block's start: the writing
            // thread converts this block's text on when its turn comes.
            done.state = Block::State::RunsOn;
            done.runsFrom = position + start;
            return done;
        }
    }
    if (m_validating && m_mayBeUtf8.load(std::memory_order_relaxed)) {
        quilmo::Utf8Validator validator;
        validator.feed(std::string_view(reinterpret_cast<const char*>(read + start), end - start));
        validator.finish();
        done.valid = validator.isValid();
        done.multiByte = validator.hasMultiByteSequence();
    }
    const Piece piece = m_converter.convertPiece(read + start, end - start, true, converted);
    done.state = Block::State::Ready;
    done.data = piece.data;
    done.size = piece.size;
    if (piece.invalidAt != kNoCut)
        done.invalidAt = position - m_from + start + piece.invalidAt;
    done.last = end == size;
    done.endPosition = position + end;
    return done;
}

void Converter::Parallel::help(Worker& worker)
{
    for (;;) {
        if (!waitUntilCalled(worker))
            return;
        // Every output block may wait to be written.
        const int outBlock = waitForOutBlock(worker.patience);
        if (outBlock < 0 || !waitUntilWithinReach(worker.patience) || !convertNext(worker, outBlock))
            return;
    }
}

bool Converter::Parallel::waitUntilCalled(const Worker& worker) const
{
    // Not called for as long as the output stays as slow: asleep at once.
    Patience none(std::chrono::microseconds(0), std::chrono::microseconds(0));
    unsigned called;
    while ((called = m_called.load()) < worker.number)
        m_called.waitWhile(called, none);
    return called != kStopped;
}

void Converter::Parallel::lead(Worker& worker)
{
    std::uint64_t awaited = kToTheEnd; // the block in turn waited for, since when
    auto since = std::chrono::steady_clock::now();
    while (!isStopped()) {
        const unsigned seen = m_handedIn.load();
        writeReady();
        if (isStopped())
            return;
        if (helpersFallBehind() && isWithinReach()) {
            if (const int outBlock = takeOutBlock(); outBlock >= 0) {
                convertNext(worker, outBlock);
                continue;
            }
        }
        // The block whose turn it is is still being converted.
        const std::uint64_t turn = m_turn.load(std::memory_order_relaxed);
        const auto now = std::chrono::steady_clock::now();
        if (turn != awaited) {
            awaited = turn;
            since = now;
        }
        const auto late = since + lateAfter();
        if (now < late)
            m_handedIn.waitWhile(seen, worker.patience, late - now);
        else if (!convertLate(worker, turn))
            m_handedIn.waitWhile(seen, worker.patience);
    }
}

bool Converter::Parallel::convertLate(Worker& worker, std::uint64_t k)
{
    m_lock.lock();
    Block& late = slot(k);
    const bool taken = k < m_nextBlock.load(std::memory_order_relaxed);
    const bool stealing = taken && late.state == Block::State::Converting && !late.stolen && m_lateBlock;
    if (stealing)
        late.stolen = true;
    m_lock.unlock();
    if (!stealing && taken)
        return false;
    m_aloneUntil = k + kAhead;
    m_called.store(0);
    if (!taken) {
        // Nobody has it: a helper called has not woken.
        const int outBlock = takeOutBlock();
        return outBlock >= 0 && convertNext(worker, outBlock);
    }
    unsigned char* const converted = m_lateBlock.get();
    Block done = readAndConvert(k, m_inPlace ? converted : worker.buffers->readAt(), converted);
    done.stolen = true;
    m_lock.lock();
    slot(k) = done;
    m_lock.unlock();
    return true;
}

void Converter::Parallel::writeReady()
{
    while (!isStopped()) {
        Block blocks[kGathered];
        std::size_t count = 0;
        const std::uint64_t first = m_turn.load(std::memory_order_relaxed);
        m_lock.lock();
        while (count < kGathered) {
            const std::uint64_t k = first + count;
            Block& next = slot(k);
            if (next.state == Block::State::Converting || (next.state == Block::State::RunsOn && count > 0))
                break;
            // A block alone waits for the next when nobody has taken that
            // yet and this thread may: one write of two blocks is much
            // faster than two, and no other thread would have it sooner.
            if (count == 0 && (next.state == Block::State::Ready || next.state == Block::State::Empty) &&
                !next.last && m_nextBlock.load(std::memory_order_relaxed) == k + 1 && helpersFallBehind() &&
                isWithinReach() && (m_freeOutBlocks.load() & ~kStopBit) != 0)
                break;
            blocks[count++] = next;
            next = Block();
            m_turn.store(k + 1, std::memory_order_relaxed);
            if (blocks[count - 1].state == Block::State::RunsOn)
                break;
        }
        m_lock.unlock();
        if (count == 0)
            return;
        if (blocks[0].state == Block::State::RunsOn)
            runOn(first, blocks[0]);
        else
            deliver(blocks, count);
        unsigned written = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (blocks[i].outBlock >= 0)
                written |= 1u << blocks[i].outBlock;
        }
        if (written != 0)
            m_freeOutBlocks.setBits(written);
        m_turnMoves.add(1);
    }
}

void Converter::Parallel::deliver(const Block* blocks, std::size_t count)
{
    iovec pieces[kGathered];
    int gathered = 0;
    const auto flush = [&] {
        if (gathered > 0 && m_result.writeError == 0) {
            const auto start = std::chrono::steady_clock::now();
            if (!writeAll(m_out, pieces, gathered))
                m_result.writeError = errno;
            const auto took = std::chrono::steady_clock::now() - start;
            m_writeNanos += (std::chrono::nanoseconds(took).count() / gathered - m_writeNanos) / 8;
            callHelpers();
        }
        gathered = 0;
        return m_result.writeError == 0;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const Block& done = blocks[i];
        if (done.state == Block::State::Failed) {
            flush();
            m_result.readError = done.error;
            stop();
            return;
        }
        if (done.state == Block::State::Ready) {
            note(done.valid, done.multiByte);
            if (done.invalidAt != ConversionResult::kNone &&
                m_result.firstInvalidByte == ConversionResult::kNone)
                m_result.firstInvalidByte = done.invalidAt;
            if (m_report != nullptr)
                m_report->add(done.data, done.size);
            pieces[gathered++] = {const_cast<unsigned char*>(done.data), done.size};
            m_endPosition = done.endPosition;
        }
        if (done.last) {
            if (flush())
                finish();
            else
                stop();
            return;
        }
    }
    if (!flush())
        stop();
}

void Converter::Parallel::runOn(std::uint64_t k, const Block& first)
{
    if (!m_runOnBlock)
        m_runOnBlock = m_converter.m_buffers.newOutBlock();
    std::uint64_t until = kToTheEnd;
    for (std::uint64_t next = k + 1;; ++next) {
        const long seen = readFully(m_from + next * m_block, m_runOnBlock.get(), m_reach);
        const std::size_t cut = firstCut(m_runOnBlock.get(), static_cast<std::size_t>(std::max(seen, 0L)));
        if (cut != kNoCut) {
            until = m_from + next * m_block + cut;
            break;
        }
        if (seen < static_cast<long>(m_reach))
            break;
    }
    Source rest{m_in, true, first.runsFrom, until};
    quilmo::Utf8Validator validator;
    m_converter.stream(rest, m_workers.front().buffers->in.get(), m_runOnBlock.get(), m_block,
                       first.runsFrom - m_from, m_out, m_report, validator, m_result);
    validator.finish();
    note(validator.isValid(), validator.hasMultiByteSequence());
    m_endPosition = rest.position;
    if (m_result.readError != 0 || m_result.writeError != 0)
        stop();
    else if (until == kToTheEnd || rest.position < until)
        finish(); // to the end, or the file shrank before the text ran out
}

void Converter::Parallel::callHelpers()
{
    // A pipe more than half full is read more slowly than this thread alone
    // fills it: the helpers' blocks would only wait, and the helpers take
    // the processors the reader needs. Below a quarter full it may be read
    // faster than this thread fills it alone.
    int held = 0;
    if (m_pipeSize > 0 && ::ioctl(m_out, FIONREAD, &held) == 0)
        m_backlog = held > m_pipeSize / (m_backlog ? 4 : 2);
    // One more than convert as fast as this thread writes, for the
    // unevenness of both; no more than have a processor of their own
    // (sixteen threads on one processor took 50% longer than one).
    const std::int64_t needed =
        m_convertNanos.load(std::memory_order_relaxed) / std::max<std::int64_t>(m_writeNanos, 1) + 2;
    const bool alone = m_backlog || m_turn.load(std::memory_order_relaxed) < m_aloneUntil;
    const unsigned called =
        alone ? 0 : static_cast<unsigned>(std::min({needed, m_helpers, std::int64_t{m_processors} - 1}));
    if (called != m_called.load())
        m_called.store(called);
}

void Converter::Parallel::note(bool valid, bool multiByte)
{
    m_valid = m_valid && valid;
    m_multiByte = m_multiByte || multiByte;
    if (!m_valid)
        m_mayBeUtf8.store(false, std::memory_order_relaxed);
}

void Converter::Parallel::finish()
{
    m_reachedEnd = true;
    stop();
}

} // namespace quilmo_convert
