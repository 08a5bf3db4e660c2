// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Options.h"
#include "TextConversion.h"
#include "Utf8.h"

#include <cstdint>
#include <memory>
#include <string>
#ifndef _WIN32
#include <sys/uio.h>
#endif

namespace quilmo_convert {

class NonAsciiReport;

// What converting one input found.
struct ConversionResult
{
    int readError = 0;  // errno of a failed read, or 0
    int writeError = 0; // errno of a failed write, or 0
    // UTF-8 input: the offset of the first byte that is not valid UTF-8.
    std::uint64_t firstInvalidByte = kNone;
    // Code page 1250 input: whether it is valid UTF-8 with letters outside ASCII.
    bool looksLikeUtf8 = false;

    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
};

// How an input is cut up: one thread reads and converts blocks of `block`
// bytes; several threads blocks of `threadBlock` bytes each, smaller so that
// six of them stay under the 4 MB a conversion may take, each reaching up to
// `reach` bytes into the next block to find where it ends. Threads are started for a file of at
// least `threadsFrom` bytes, below which starting them costs more than they
// save. Only tests make them smaller.
struct BlockSizes
{
    std::size_t block = std::size_t{1} << 17;
    std::size_t threadBlock = std::size_t{1} << 16;
    std::size_t reach = 4096;
    std::uint64_t threadsFrom = std::uint64_t{8} << 20;
};

// Streams one input after another through the table in fixed-size blocks,
// so memory use does not grow with the input. A large regular file may be
// converted on several threads at once, each reading and converting blocks
// of its own; the output is the same, in the same order.
class Converter
{
public:
    Converter(const Options& options, const quilmo::PairTable& table, BlockSizes sizes = {});

    // Converts everything read from `in` into `out`, feeding the output to the
    // report when there is one.
    ConversionResult convert(int in, int out, NonAsciiReport* report);

    // The threads a large file is converted on, unless --threads says
    // otherwise: the processors this program may run on, at most
    // kMostThreads.
    static unsigned defaultThreads();
    static constexpr unsigned kMostThreads = 8;

private:
    struct PageAlignedDelete
    {
        void operator()(unsigned char* block) const;
    };
    using PageAlignedBlock = std::unique_ptr<unsigned char[], PageAlignedDelete>;
    // One thread's blocks: what is read, what it is converted into, and on
    // several threads a second block to convert into while the first waits
    // to be written. Left uninitialised: the pages an input never reaches are
    // never touched, which matters for a small input, where they would cost
    // more than the conversion. All start on a page: read() and write() copy
    // into and out of a page-aligned buffer several times faster on some
    // processors.
    struct Buffers
    {
        Buffers(std::size_t block, std::size_t reach);
        // Where a read into `in` lands: a page into it, so that what one
        // block carries over to the next fits before.
        unsigned char* readAt() const;
        // Another block of the output block's size.
        PageAlignedBlock newOutBlock() const;
        void addSpare();

        std::size_t outSize;
        PageAlignedBlock in;
        PageAlignedBlock out;
        PageAlignedBlock spare;
    };
    // Where the input comes from: read() from where the descriptor stands, or
    // pread() from `position` up to `end`.
    struct Source
    {
        int fd;
        bool positioned = false;
        std::uint64_t position = 0;
        std::uint64_t end = ~std::uint64_t{0};
        long read(unsigned char* into, std::size_t size);
    };
    // A piece converted: where its output is, and what the input held.
    struct Piece
    {
        const unsigned char* data;
        std::size_t size;
        std::size_t used;      // input bytes consumed
        std::size_t invalidAt; // UTF-8: the first byte not valid UTF-8, or npos
    };

    // Converts size bytes at `data` (code page 1250 in place) into `out`.
    // Unless atEnd, a UTF-8 sequence cut off at the end is left unconsumed.
    Piece convertPiece(unsigned char* data, std::size_t size, bool atEnd, unsigned char* out) const;
    bool emit(int out, const unsigned char* data, std::size_t size, NonAsciiReport* report,
              ConversionResult& result);
    // Converts the source block by block to its end, reading `block` bytes at
    // a time; `offset` is the input offset of its first byte, for the first
    // invalid byte's place.
    void stream(Source& source, unsigned char* in, unsigned char* converted, std::size_t block,
                std::uint64_t offset, int out, NonAsciiReport* report, quilmo::Utf8Validator& validator,
                ConversionResult& result);
    class Parallel;
    ConversionResult convertInParallel(int in, std::uint64_t from, unsigned threads, int out,
                                       NonAsciiReport* report);

    Encoding m_input;
    Encoding m_output;
    unsigned m_threadsAsked; // 0: the default
    BlockSizes m_sizes;
    quilmo::ByteMap m_bytes;
    quilmo::CharacterMap m_characters;
    Buffers m_buffers;
};

// Writes all of data to fd. False with errno set on failure.
bool writeAll(int fd, const unsigned char* data, std::size_t size);
#ifndef _WIN32
// The same for pieces, in order, with as few calls as writev() takes them in;
// the pieces are used up.
bool writeAll(int fd, iovec* pieces, int count);
#endif

} // namespace quilmo_convert
