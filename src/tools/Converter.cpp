#include "Converter.h"

#include "Cp1250.h"
#include "NonAsciiReport.h"
#include "Utf8.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace quilmo_convert {

namespace {

constexpr std::size_t kBlockSize = 1 << 17;
// What a UTF-8 block may carry over to the next: a cut-off sequence, or a
// base letter and the first byte of a mark.
constexpr std::size_t kCarriedOver = 4;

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

Converter::Converter(const Options& options, const quilmo::PairTable& table)
    : m_input(options.input), m_output(options.output), m_bytes(quilmo::composeByteMap(table)),
      m_characters(m_bytes), m_in(std::make_unique_for_overwrite<unsigned char[]>(kBlockSize + kCarriedOver)),
      m_out(std::make_unique_for_overwrite<unsigned char[]>(
          quilmo::CharacterMap::maxUtf8Output(kBlockSize + kCarriedOver)))
{
}

bool Converter::emit(int out, const unsigned char* data, std::size_t size, NonAsciiReport* report,
                     ConversionResult& result)
{
    if (report != nullptr)
        report->add(data, size);
    if (result.writeError == 0 && !writeAll(out, data, size))
        result.writeError = errno;
    return result.writeError == 0;
}

ConversionResult Converter::convert(int in, int out, NonAsciiReport* report)
{
    ConversionResult result;
    quilmo::Utf8Validator validator;
    std::uint64_t offset = 0; // of m_in[0] in the input
    std::size_t held = 0;     // bytes the previous block left for this one
    for (;;) {
        const ssize_t got = ::read(in, m_in.get() + held, kBlockSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.readError = errno;
            emit(out, m_in.get(), held, report, result);
            return result;
        }
        const std::size_t size = held + static_cast<std::size_t>(got);
        const bool atEnd = got == 0;
        if (m_input == Encoding::Cp1250) {
            if (validator.isValid())
                validator.feed(std::string_view(reinterpret_cast<const char*>(m_in.get()), size));
            quilmo::applyByteMap(m_in.get(), size, m_bytes);
            if (m_output == Encoding::Utf8) {
                std::size_t written = 0;
                for (std::size_t i = 0; i < size; ++i)
                    written += quilmo::encodeUtf8(quilmo::cp1250ToUnicode(m_in[i]), m_out.get() + written);
                emit(out, m_out.get(), written, report, result);
            } else {
                emit(out, m_in.get(), size, report, result);
            }
        } else {
            std::size_t written = 0;
            std::size_t invalidAt = 0;
            const std::size_t used =
                m_characters.convertUtf8(m_in.get(), size, atEnd, m_out.get(), written, &invalidAt);
            if (invalidAt != std::string::npos && result.firstInvalidByte == ConversionResult::kNone)
                result.firstInvalidByte = offset + invalidAt;
            emit(out, m_out.get(), written, report, result);
            held = size - used;
            offset += used;
            std::memmove(m_in.get(), m_in.get() + used, held);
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
