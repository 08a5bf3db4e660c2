// SPDX-License-Identifier: GPL-3.0-or-later
#include "Converter.h"

#include "Cp1250.h"
#include "NonAsciiReport.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#ifndef _WIN32
#include "HelperThreads.h"
#endif
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quilmo_convert {

namespace {

constexpr std::size_t kPage = 4096;
// Every read lands on a page boundary, kPage bytes into the input block;
// what a UTF-8 block carries over to the next (a cut-off sequence, or a base
// letter and the first byte of a mark: at most 4 bytes) is put just before
// it, so the next block is contiguous.
constexpr std::size_t kReadAt = kPage;
constexpr std::size_t kCarriedOver = 4;
constexpr int kPipeSize = 1 << 20;

unsigned char* newPageAlignedBlock(std::size_t size)
{
    // Memory from an aligned new must go back through the aligned delete, hence PageAlignedDelete.
    return new (std::align_val_t{kPage}) unsigned char[size];
}

} // namespace

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

#ifndef _WIN32
bool writeAll(int fd, iovec* pieces, int count)
{
    while (count > 0) {
        ssize_t written = ::writev(fd, pieces, std::min(count, IOV_MAX));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Past the pieces written whole, into the one written in part.
        for (; count > 0 && static_cast<std::size_t>(written) >= pieces->iov_len; ++pieces, --count)
            written -= static_cast<ssize_t>(pieces->iov_len);
        if (count > 0) {
            pieces->iov_base = static_cast<unsigned char*>(pieces->iov_base) + written;
            pieces->iov_len -= static_cast<std::size_t>(written);
        }
    }
    return true;
}
#endif

void Converter::PageAlignedDelete::operator()(unsigned char* block) const
{
    ::operator delete[](block, std::align_val_t{kPage});
}

Converter::Buffers::Buffers(std::size_t block, std::size_t reach)
    : outSize(quilmo::CharacterMap::maxUtf8Output(block + reach + kCarriedOver)),
      in(newPageAlignedBlock(kReadAt + block + reach)), out(newOutBlock())
{
}

unsigned char* Converter::Buffers::readAt() const
{
    return in.get() + kReadAt;
}

Converter::PageAlignedBlock Converter::Buffers::newOutBlock() const
{
    return PageAlignedBlock(newPageAlignedBlock(outSize));
}

void Converter::Buffers::addSpare()
{
    if (!spare)
        spare = newOutBlock();
}

long Converter::Source::read(unsigned char* into, std::size_t size)
{
    if (!positioned)
        return ::read(fd, into, size);
#ifdef _WIN32
    return -1; // never positioned there: a file is read by one thread
#else
    if (position >= end)
        return 0;
    const ssize_t got =
        ::pread(fd, into, static_cast<std::size_t>(std::min<std::uint64_t>(size, end - position)),
                static_cast<off_t>(position));
    if (got > 0)
        position += static_cast<std::uint64_t>(got);
    return got;
#endif
}

Converter::Converter(const Options& options, const quilmo::PairTable& table, BlockSizes sizes)
    : m_input(options.input), m_output(options.output), m_threadsAsked(options.threads), m_sizes(sizes),
      m_bytes(quilmo::composeByteMap(table)), m_characters(m_bytes),
      m_buffers(std::max(m_sizes.block, m_sizes.threadBlock), m_sizes.reach)
{
}

unsigned Converter::defaultThreads()
{
#ifdef _WIN32
    return 1;
#else
    return std::min(HelperThreads::processorsAllowed(), kMostThreads);
#endif
}

Converter::Piece Converter::convertPiece(unsigned char* data, std::size_t size, bool atEnd,
                                         unsigned char* out) const
{
    if (m_input == Encoding::Cp1250) {
        quilmo::applyByteMap(data, size, m_bytes);
        if (m_output == Encoding::Cp1250)
            return {data, size, size, std::string_view::npos};
        std::size_t written = 0;
        for (std::size_t i = 0; i < size; ++i)
            written += quilmo::encodeUtf8(quilmo::cp1250ToUnicode(data[i]), out + written);
        return {out, written, size, std::string_view::npos};
    }
    std::size_t written = 0;
    std::size_t invalidAt = 0;
    const std::size_t used = m_characters.convertUtf8(data, size, atEnd, out, written, &invalidAt);
    return {out, written, used, invalidAt};
}

bool Converter::emit(int out, const unsigned char* data, std::size_t size, NonAsciiReport* report,
                     ConversionResult& result)
{
    if (report != nullptr)
        report->add(data, size);
    // After the first failure nothing more is written, and its errno is kept.
    if (result.writeError == 0 && !writeAll(out, data, size))
        result.writeError = errno;
    return result.writeError == 0;
}

void Converter::stream(Source& source, unsigned char* in, unsigned char* converted, std::size_t block,
                       std::uint64_t offset, int out, NonAsciiReport* report,
                       quilmo::Utf8Validator& validator, ConversionResult& result)
{
    unsigned char* const readAt = in + kReadAt;
    std::size_t held = 0; // bytes the previous block left for this one, just before readAt
    for (;;) {
        const long got = source.read(readAt, block);
        unsigned char* const data = readAt - held;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.readError = errno;
            emit(out, data, held, report, result);
            return;
        }
        const std::size_t size = held + static_cast<std::size_t>(got);
        const bool atEnd = got == 0;
        if (m_input == Encoding::Cp1250 && validator.isValid())
            validator.feed(std::string_view(reinterpret_cast<const char*>(data), size));
        const Piece piece = convertPiece(data, size, atEnd, converted);
        if (piece.invalidAt != std::string_view::npos && result.firstInvalidByte == ConversionResult::kNone)
            result.firstInvalidByte = offset + piece.invalidAt;
        if (!emit(out, piece.data, piece.size, report, result))
            return;
        held = size - piece.used;
        std::memmove(readAt - held, data + piece.used, held);
        offset += piece.used;
        if (atEnd)
            return;
    }
}

ConversionResult Converter::convert(int in, int out, NonAsciiReport* report)
{
#ifndef _WIN32
    struct stat input;
    struct stat output;
    const bool inputKnown = ::fstat(in, &input) == 0;
    const bool outputKnown = ::fstat(out, &output) == 0;
    // A pipe holds 64 KiB unless told otherwise: the writer and the reader
    // then wait for each other every half block, which costs more than the
    // conversion. Grown as far as the system lets a user (1 MiB by default),
    // or left as it is.
    if (inputKnown && S_ISFIFO(input.st_mode))
        ::fcntl(in, F_SETPIPE_SZ, kPipeSize);
    if (outputKnown && S_ISFIFO(output.st_mode))
        ::fcntl(out, F_SETPIPE_SZ, kPipeSize);
    // Threads for a regular file, whatever the output: one for each
    // processor this may run on. Measured on 100 MB of text with six
    // processors, one thread against six: into /dev/null 16 against 6 ms,
    // a new file 46 against 29 ms (cat takes 34), -o 67 against 47 ms, -i 70
    // against 62 ms; with two processors 18 against 12, 42 against 29, 62
    // against 47 and 76 against 67 ms. Into a pipe the reader sets the pace
    // (35 ms into wc -c either way): the helpers then stand aside.
    const unsigned threads = m_threadsAsked != 0 ? m_threadsAsked : defaultThreads();
    if (threads > 1 && inputKnown && S_ISREG(input.st_mode)) {
        const off_t from = ::lseek(in, 0, SEEK_CUR);
        const std::uint64_t size =
            from < 0 || input.st_size <= from ? 0 : static_cast<std::uint64_t>(input.st_size - from);
        const std::uint64_t blocks = size / m_sizes.threadBlock;
        if (size >= m_sizes.threadsFrom && blocks >= 2)
            return convertInParallel(in, static_cast<std::uint64_t>(from),
                                     static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks)), out,
                                     report);
    }
#endif
    ConversionResult result;
    quilmo::Utf8Validator validator;
    Source source{in};
    stream(source, m_buffers.in.get(), m_buffers.out.get(), m_sizes.block, 0, out, report, validator, result);
    if (result.readError == 0 && result.writeError == 0) {
        validator.finish();
        result.looksLikeUtf8 =
            m_input == Encoding::Cp1250 && validator.isValid() && validator.hasMultiByteSequence();
    }
    return result;
}

} // namespace quilmo_convert
