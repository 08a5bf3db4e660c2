// SPDX-License-Identifier: GPL-3.0-or-later
// The converter on several threads against the converter on one: the same
// bytes out, the same findings, for inputs cut into blocks small enough that
// every kind of cut between blocks is met many times over.

#include "Converter.h"
#include "HelperThreads.h"
#include "NonAsciiReport.h"
#include "PairTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <random>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quilmo_convert;

namespace {

// A file that shrinks at a known point of a conversion: at the first read
// at `at`, before it is served, whichever thread makes it. Reads far past
// the file's first end fail, so a conversion that would read on for ever
// ends with an error instead.
struct Shrinking
{
    Shrinking(int file, off_t when, off_t size, off_t limit) : fd(file), at(when), to(size), runaway(limit) {}
    const int fd;
    const off_t at;
    const off_t to;
    const off_t runaway;
    std::once_flag truncated;
    std::atomic<bool> happened{false};
};
std::atomic<Shrinking*> shrinking{nullptr};

// The threads this process has now.
int threadCount()
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        count += entry->d_name[0] != '.';
    ::closedir(tasks);
    return count;
}

// While a conversion reads this descriptor: the most threads the process had
// at any read. The starting thread reads only once every helper is started.
std::atomic<int> watched{-1};
std::atomic<int> mostThreadsAtARead{0};

// A helper that loses its processor for long: the first read of `fd` by a
// thread other than the starting one is held until `out` has grown to
// `size` bytes, or for 20 s at most.
struct LateHelper
{
    const int fd;
    const int out;
    const off_t size;
    std::atomic<bool> held{false};
    bool timedOut = false;
};
std::atomic<LateHelper*> lateHelper{nullptr};

void holdUpAHelper(int fd)
{
    LateHelper* late = lateHelper.load();
    if (late == nullptr || fd != late->fd || ::gettid() == ::getpid() || late->held.exchange(true))
        return;
    for (int waited = 0;; ++waited) {
        struct stat out;
        if (::fstat(late->out, &out) == 0 && out.st_size >= late->size)
            return;
        if (waited == 20000) {
            late->timedOut = true;
            return;
        }
        ::usleep(1000);
    }
}

// Set to make the next allocation of this thread fail.
thread_local bool failNextAllocation = false;

} // namespace

void* operator new(std::size_t size)
{
    if (failNextAllocation) {
        failNextAllocation = false;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

// Not inlined: the compiler would then take the free() for a mismatch.
[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t size, off_t offset)
{
    using Read = ssize_t (*)(int, void*, size_t, off_t);
    static const auto next = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "pread"));
    if (fd == watched.load()) {
        const int now = threadCount();
        for (int most = mostThreadsAtARead.load();
             now > most && !mostThreadsAtARead.compare_exchange_weak(most, now);)
            ;
    }
    holdUpAHelper(fd);
    Shrinking* file = shrinking.load();
    if (file != nullptr && fd == file->fd) {
        if (offset > file->runaway) {
            errno = EIO;
            return -1;
        }
        if (offset == file->at)
            std::call_once(file->truncated, [&] {
                EXPECT_EQ(::ftruncate(fd, file->to), 0);
                file->happened = true;
            });
    }
    return next(fd, buffer, size, offset);
}

namespace {

constexpr BlockSizes kSmallBlocks{64, 48, 16, 96};

quilmo::PairTable defaultTable()
{
    quilmo::PairTable table;
    quilmo::set_default(table);
    return table;
}

// A file holding `bytes`, removed when done.
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::string& bytes)
    {
        char name[] = "/tmp/quilmo-converter-test.XXXXXX";
        m_fd = ::mkstemp(name);
        m_name = name;
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::lseek(m_fd, 0, SEEK_SET);
    }
    ~TemporaryFile()
    {
        ::close(m_fd);
        ::unlink(m_name.c_str());
    }
    int fd() const { return m_fd; }
    std::string contents() const
    {
        std::string bytes;
        char buffer[4096];
        ssize_t got;
        for (off_t at = 0; (got = ::pread(m_fd, buffer, sizeof buffer, at)) > 0; at += got)
            bytes.append(buffer, static_cast<std::size_t>(got));
        return bytes;
    }

private:
    int m_fd = -1;
    std::string m_name;
};

struct Outcome
{
    std::string output;
    std::string report;
    ConversionResult result;
};

Outcome convertFile(const TemporaryFile& in, Encoding encoding, unsigned threads, BlockSizes sizes)
{
    Options options;
    options.input = encoding;
    options.output = encoding;
    options.threads = threads;
    Converter converter(options, defaultTable(), sizes);
    TemporaryFile out("");
    NonAsciiReport report(encoding == Encoding::Utf8);
    Outcome outcome;
    outcome.result = converter.convert(in.fd(), out.fd(), &report);
    outcome.output = out.contents();
    report.finish();
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* stream = ::open_memstream(&text, &length);
    report.print(stream, "");
    std::fclose(stream);
    outcome.report.assign(text, length);
    std::free(text);
    return outcome;
}

Outcome convert(const std::string& input, Encoding encoding, unsigned threads,
                BlockSizes sizes = kSmallBlocks, off_t from = 0)
{
    TemporaryFile in(input);
    ::lseek(in.fd(), from, SEEK_SET);
    Outcome outcome = convertFile(in, encoding, threads, sizes);
    EXPECT_EQ(::lseek(in.fd(), 0, SEEK_CUR), static_cast<off_t>(input.size()))
        << "the input is read to its end";
    return outcome;
}

// Text made of pieces that matter at a cut: letters of one and two bytes,
// letters written with a combining mark, marks alone, three- and four-byte
// characters, sequences cut short, stray bytes, and runs with no ASCII byte
// longer than a block.
std::string randomText(std::mt19937& random, std::size_t pieces)
{
    static const std::vector<std::string> kPieces = {
        "a",
        " ",
        "\n",
        "Z",
        "\xC4\x8D",
        "\xC5\xBE",
        "c\xCC\x8C",
        "e\xCC\x81",
        "\xCC\x8C",
        "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80",
        "\xC5",
        "\xE2\x82",
        "\xFF",
        "\x80",
        "\xC3\xA4\xCC\x88",
        std::string(40, '\0').replace(0, 40,
                                      "\xC5\xA1\xC4\x8D\xC5\xA5\xC5\xBE\xC3\xBD\xC3\xA1\xC3\xAD\xC3\xA9"
                                      "\xC3\xBA\xC5\x88\xC3\xB4\xC3\xB3\xC4\x8F\xC4\xBA\xC3\xA4\xC4\xBE"
                                      "\xC5\x99\xC4\x9B\xC5\xAF\xC3\xBC"),
    };
    std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::string& piece = kPieces[pick(random)];
        // Now and then a long run with no ASCII byte in it.
        const int repeat = piece.size() == 40 && random() % 3 == 0 ? 1 + static_cast<int>(random() % 12) : 1;
        for (int r = 0; r < repeat; ++r)
            text += piece;
    }
    return text;
}

void expectSameOutcome(const Outcome& expected, const Outcome& actual, const std::string& what)
{
    EXPECT_EQ(expected.output, actual.output) << what;
    EXPECT_EQ(expected.report, actual.report) << what;
    EXPECT_EQ(expected.result.firstInvalidByte, actual.result.firstInvalidByte) << what;
    EXPECT_EQ(expected.result.looksLikeUtf8, actual.result.looksLikeUtf8) << what;
    EXPECT_EQ(actual.result.readError, 0) << what;
    EXPECT_EQ(actual.result.writeError, 0) << what;
}

} // namespace

TEST(ConverterThreads, giveWhatOneThreadGives)
{
    std::mt19937 random(2027);
    for (int round = 0; round < 400; ++round) {
        const std::string input = randomText(random, 1 + random() % 300);
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp1250}) {
            const Outcome expected = convert(input, encoding, 1, BlockSizes{});
            for (const unsigned threads : {2u, 3u, 4u}) {
                SCOPED_TRACE(::testing::Message() << "round " << round << ", " << threads << " threads, "
                                                  << (encoding == Encoding::Utf8 ? "UTF-8" : "cp1250"));
                expectSameOutcome(expected, convert(input, encoding, threads),
                                  "input of " + std::to_string(input.size()));
            }
        }
    }
}

TEST(ConverterThreads, meetTheEdgesOfTheInput)
{
    const std::string run = "\xC5\xA1\xC4\x8D\xC5\xA5\xC5\xBE";
    std::string noAscii;
    while (noAscii.size() < 1000)
        noAscii += run;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no ASCII byte at all", noAscii},
        {"no ASCII byte after the first block", "ab" + noAscii},
        {"one ASCII byte at the very end", noAscii + "x"},
        {"an ASCII byte only in the last block's reach", std::string(48 * 4, 'a') + noAscii + "a" + noAscii},
        {"a sequence cut short at the end", std::string(200, 'a') + "\xC5"},
        {"a base letter at a block's end, its mark in the next",
         std::string(47, 'a') + "c\xCC\x8C" + std::string(200, 'b')},
        {"exactly two blocks", std::string(96, 'a')},
        {"two blocks and a letter", std::string(96, 'a') + "\xC4\x8D"},
    };
    for (const auto& [what, input] : cases) {
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp1250}) {
            const Outcome expected = convert(input, encoding, 1, BlockSizes{});
            for (const unsigned threads : {2u, 4u})
                expectSameOutcome(expected, convert(input, encoding, threads), what);
        }
    }
}

TEST(ConverterThreads, startWhereTheInputStands)
{
    const std::string input = "\xC4\x8D" + std::string(300, 'a') + "\xC5\xBE\xFF" + std::string(300, 'b');
    const Outcome one = convert(input, Encoding::Utf8, 1, kSmallBlocks, 2);
    EXPECT_EQ(one.output, std::string(300, 'a') + "z\xFF" + std::string(300, 'b'));
    EXPECT_EQ(one.result.firstInvalidByte, 302u);
    expectSameOutcome(one, convert(input, Encoding::Utf8, 4, kSmallBlocks, 2), "from byte 2");
}

// A log rotated by copying and truncating it shrinks while it is read. The
// conversion ends, having converted what the file held up to where it says
// the input ended, as one thread reading up to there would.
TEST(ConverterThreads, endWhenTheInputShrinks)
{
    const off_t block = static_cast<off_t>(kSmallBlocks.threadBlock);
    // Lines of a log: every block has a cut near its start and its end.
    std::string text;
    while (text.size() < 400 * kSmallBlocks.threadBlock)
        text += "\xC5\xA0\xC5\xA5"
                "astn\xC3\xBD nov\xC3\xBD rok, \xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88\n";
    // The third block has no cut near its end, so the writing thread reads
    // its text on from byte 98, a block at a time, into the long run.
    std::string letters;
    while (letters.size() < 20 * kSmallBlocks.threadBlock)
        letters += "\xC5\xA1\xC4\x8D";
    const std::string runOn =
        std::string(94, 'a') + "\xC4\x8D\xC4\x8D" + "a" + letters + std::string(5000, 'b');
    const off_t late = 300 * block; // once most blocks before it are read
    struct Case
    {
        const char* what;
        const std::string& input;
        off_t at;
        off_t to;
    };
    const Case cases[] = {
        {"to nothing", text, late, 0},
        {"to half", text, late, static_cast<off_t>(text.size() / 2)},
        {"to one block", text, late, block},
        {"inside a run of letters converted on", runOn, 98 + 2 * block, 98 + 2 * block + 6},
    };
    for (const Case& shrink : cases) {
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp1250}) {
            for (const unsigned threads : {2u, 4u, 16u}) {
                // Which blocks were read before the file shrank differs
                // from one run to the next.
                for (int round = 0; round < 5; ++round) {
                    SCOPED_TRACE(::testing::Message() << shrink.what << ", " << threads << " threads, "
                                                      << (encoding == Encoding::Utf8 ? "UTF-8" : "cp1250"));
                    TemporaryFile in(shrink.input);
                    Shrinking file{in.fd(), shrink.at, shrink.to,
                                   100 * static_cast<off_t>(shrink.input.size())};
                    shrinking = &file;
                    const Outcome outcome = convertFile(in, encoding, threads, kSmallBlocks);
                    shrinking = nullptr;
                    ASSERT_TRUE(file.happened);
                    const off_t end = ::lseek(in.fd(), 0, SEEK_CUR);
                    EXPECT_GE(end, shrink.to) << "what the file still holds is converted";
                    ASSERT_LE(end, static_cast<off_t>(shrink.input.size()));
                    const std::string held = shrink.input.substr(0, static_cast<std::size_t>(end));
                    expectSameOutcome(convert(held, encoding, 1, BlockSizes{}), outcome,
                                      "ended at " + std::to_string(end));
                }
            }
        }
    }
}

TEST(ConverterThreads, stopAtAFailedWrite)
{
    Options options;
    options.threads = 4;
    Converter converter(options, defaultTable(), kSmallBlocks);
    TemporaryFile in(std::string(100000, 'a'));
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const ConversionResult result = converter.convert(in.fd(), full, nullptr);
    ::close(full);
    EXPECT_EQ(result.writeError, ENOSPC);
}

// Unasked, a large regular file is converted on as many threads as there are
// processors this process may run on, whatever the output is, and on one
// thread on one processor; threads asked for are started on any number of
// processors. The output is one thread's.
TEST(ConverterThreads, takeTheProcessorsAllowedOnEveryOutput)
{
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    if (CPU_COUNT(&allowed) < 2)
        GTEST_SKIP() << "one processor";
    std::mt19937 random(7);
    // Small enough for a pipe to hold it all.
    std::string input;
    while (input.size() < 20000)
        input += randomText(random, 100) + "\n";
    const std::string expected = convert(input, Encoding::Utf8, 1, BlockSizes{}).output;
    for (const int processors : {1, 2}) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; taken < processors; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        }
        ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
        for (const unsigned asked : {0u, 4u}) {
            for (const char* output : {"file", "pipe", "device"}) {
                SCOPED_TRACE(::testing::Message() << processors << " processors, " << asked
                                                  << " threads asked, into a " << output);
                TemporaryFile in(input);
                TemporaryFile file("");
                int pipeEnds[2] = {-1, -1};
                ASSERT_EQ(::pipe(pipeEnds), 0);
                const int device = ::open("/dev/null", O_WRONLY);
                const std::string kind = output;
                const int out = kind == "file" ? file.fd() : kind == "pipe" ? pipeEnds[1] : device;
                Options options;
                options.threads = asked;
                Converter converter(options, defaultTable(), kSmallBlocks);
                const int before = threadCount(); // a sanitizer may have one of its own
                mostThreadsAtARead = 0;
                watched = in.fd();
                const ConversionResult result = converter.convert(in.fd(), out, nullptr);
                watched = -1;
                ::close(pipeEnds[1]);
                ::close(device);
                std::string written = file.contents();
                char buffer[4096];
                for (ssize_t got; kind == "pipe" && (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
                    written.append(buffer, static_cast<std::size_t>(got));
                ::close(pipeEnds[0]);
                EXPECT_EQ(result.writeError, 0);
                // One thread reads with read(), never pread().
                const int threads = asked != 0 ? static_cast<int>(asked) : processors;
                EXPECT_EQ(mostThreadsAtARead, threads == 1 ? 0 : before + threads - 1);
                if (kind != "device") {
                    EXPECT_EQ(written, expected);
                }
            }
        }
    }
    ::sched_setaffinity(0, sizeof allowed, &allowed);
}

// A helper that loses its processor for long holds nothing up: the writing
// thread converts the block it took itself, and what the helper hands in
// later is left out.
TEST(ConverterThreads, goOnPastALateHelper)
{
    if (HelperThreads::processorsAllowed() < 2)
        GTEST_SKIP() << "one processor";
    std::mt19937 random(11);
    std::string input;
    while (input.size() < 20000)
        input += randomText(random, 100) + "\n";
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp1250}) {
        SCOPED_TRACE(encoding == Encoding::Utf8 ? "UTF-8" : "cp1250");
        const std::string expected = convert(input, encoding, 1, BlockSizes{}).output;
        TemporaryFile in(input);
        TemporaryFile out("");
        Options options;
        options.input = encoding;
        options.output = encoding;
        options.threads = 2;
        Converter converter(options, defaultTable(), kSmallBlocks);
        LateHelper late{in.fd(), out.fd(), static_cast<off_t>(expected.size())};
        lateHelper = &late;
        const ConversionResult result = converter.convert(in.fd(), out.fd(), nullptr);
        lateHelper = nullptr;
        ASSERT_TRUE(late.held);
        EXPECT_FALSE(late.timedOut) << "the writing waited for the late helper";
        EXPECT_EQ(result.readError, 0);
        EXPECT_EQ(out.contents(), expected);
    }
}

// A thread that start() does not report started must not run: nothing
// would ever join it, and it would outlive what it works on.
TEST(HelperThreads, runNoThreadTheyCannotKeep)
{
    static std::atomic<bool> finish{false};
    static const std::function<void()> job = [] {
        while (!finish)
            std::this_thread::yield();
    };
    const int before = threadCount();
    HelperThreads helpers;
    bool started = true;
    failNextAllocation = true;
    try {
        started = helpers.start(job);
    } catch (const std::bad_alloc&) {
        started = false;
    }
    failNextAllocation = false;
    const int after = threadCount();
    finish = true;
    EXPECT_FALSE(started);
    EXPECT_EQ(after, before);
}
