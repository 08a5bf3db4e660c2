#pragma once

#include "Options.h"
#include "TextConversion.h"

#include <cstdint>
#include <memory>
#include <string>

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

// Streams one input after another through the table in fixed-size blocks,
// so memory use does not grow with the input.
class Converter
{
public:
    Converter(const Options& options, const quilmo::PairTable& table);

    // Converts everything read from `in` into `out`, feeding the output to the
    // report when there is one.
    ConversionResult convert(int in, int out, NonAsciiReport* report);

private:
    bool emit(int out, const unsigned char* data, std::size_t size, NonAsciiReport* report,
              ConversionResult& result);

    Encoding m_input;
    Encoding m_output;
    quilmo::ByteMap m_bytes;
    quilmo::CharacterMap m_characters;
    struct PageAlignedDelete
    {
        void operator()(unsigned char* block) const;
    };
    using PageAlignedBlock = std::unique_ptr<unsigned char[], PageAlignedDelete>;
    // Left uninitialised: the pages an input never reaches are never touched,
    // which matters for a small input, where they would cost more than the
    // conversion. Both start on a page: read() and write() copy into and out
    // of a page-aligned buffer several times faster on some processors.
    PageAlignedBlock m_in;
    PageAlignedBlock m_out;
};

// Writes all of data to fd. False with errno set on failure.
bool writeAll(int fd, const unsigned char* data, std::size_t size);

} // namespace quilmo_convert
