/*
 * Converts one file descriptor into another block by block through the pair table. convert() reads
 * into m_in right behind the bytes held from the previous block, maps them in place or into m_out,
 * and passes the result to emit(), which feeds the report and writes. Errors end up in the
 * ConversionResult as errno values. The two blocks are reused by every call, so conversions on one
 * Converter must not overlap.
 */
#include "Converter.h"

#include "Cp1250.h"
#include "NonAsciiReport.h"
#include "Utf8.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>
#include <unistd.h>

namespace quilmo_convert {

namespace {

constexpr std::size_t kBlockSize = 1 << 17;
constexpr std::size_t kPage = 4096;
// Every read lands on a page boundary, kPage bytes into the input block;
// what a UTF-8 block carries over to the next (a cut-off sequence, or a base
// letter and the first byte of a mark: at most 4 bytes) is put just before
// it, so the next block is contiguous.
constexpr std::size_t kReadAt = kPage;
constexpr std::size_t kCarriedOver = 4;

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
        // write() may take only a part: 60 of 100 bytes leave 40 for the next turn.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void Converter::PageAlignedDelete::operator()(unsigned char* block) const
{
    ::operator delete[](block, std::align_val_t{kPage});
}

// m_characters is built from m_bytes, so m_bytes must stay declared before it.
Converter::Converter(const Options& options, const quilmo::PairTable& table)
    : m_input(options.input), m_output(options.output), m_bytes(quilmo::composeByteMap(table)),
      m_characters(m_bytes), m_in(newPageAlignedBlock(kReadAt + kBlockSize)),
      m_out(newPageAlignedBlock(quilmo::CharacterMap::maxUtf8Output(kBlockSize + kCarriedOver)))
{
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

ConversionResult Converter::convert(int in, int out, NonAsciiReport* report)
{
    ConversionResult result;
    quilmo::Utf8Validator validator;
    unsigned char* const readAt = m_in.get() + kReadAt;
    std::uint64_t offset = 0; // of the block's first byte in the input
    std::size_t held = 0;     // bytes the previous block left for this one, just before readAt
    for (;;) {
        const ssize_t got = ::read(in, readAt, kBlockSize);
        unsigned char* const block = readAt - held;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.readError = errno;
            // The held bytes go out unconverted, so input already read is not lost.
            emit(out, block, held, report, result);
            return result;
        }
        const std::size_t size = held + static_cast<std::size_t>(got);
        // The last pass sees just the held bytes, and atEnd tells convertUtf8() that nothing will
        // complete them.
        const bool atEnd = got == 0;
        if (m_input == Encoding::Cp1250) {
            // Must run before applyByteMap(), which overwrites the block.
            if (validator.isValid())
                validator.feed(std::string_view(reinterpret_cast<const char*>(block), size));
            quilmo::applyByteMap(block, size, m_bytes);
            if (m_output == Encoding::Utf8) {
                std::size_t written = 0;
                for (std::size_t i = 0; i < size; ++i)
                    written += quilmo::encodeUtf8(quilmo::cp1250ToUnicode(block[i]), m_out.get() + written);
                emit(out, m_out.get(), written, report, result);
            } else {
                emit(out, block, size, report, result);
            }
        } else {
            std::size_t written = 0;
            std::size_t invalidAt = 0;
            const std::size_t used =
                m_characters.convertUtf8(block, size, atEnd, m_out.get(), written, &invalidAt);
            // invalidAt counts from the block's start. If the first block used 131070 bytes, an
            // invalidAt of 5 in the second means input byte 131075.
            if (invalidAt != std::string::npos && result.firstInvalidByte == ConversionResult::kNone)
                result.firstInvalidByte = offset + invalidAt;
            emit(out, m_out.get(), written, report, result);
            const std::size_t left = size - used;
            // The ranges can overlap after short reads: with 1 byte held, 1 read and none used, 2
            // bytes move down by one.
            std::memmove(readAt - left, block + used, left);
            held = left;
            offset += used;
        }
        if (result.writeError != 0)
            return result;
        if (atEnd) {
            validator.finish();
            result.looksLikeUtf8 = validator.isValid() && validator.hasMultiByteSequence();
            return result;
        }
    }
}

} // namespace quilmo_convert
