// SPDX-License-Identifier: GPL-3.0-or-later
// A text file opened in the window is anyone's bytes. The file reader must
// hand back exactly the file's bytes, or nothing when the file is over the
// limit; the decoder must read each encoding as it is written and give text
// without broken surrogates or control characters, or refuse the file.
//
// Input: the file's bytes; its last byte also places the read limit around
// the file's size.

#include "Cp1250.h"
#include "RegularFile.h"
#include "TextDecoding.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_text_file: %s\n", what);
    std::abort();
}

// The characters a text file may hold, as TextDecoding.h lists them.
bool isTextCharacter(char16_t character)
{
    return character >= 0x20 || character == u'\t' || character == u'\n' || character == u'\v' ||
           character == u'\f' || character == u'\r' || character == 0x1A || character == 0x1B;
}

bool isValidUtf16(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

std::optional<std::u16string> utf16(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
    }
    if (!isValidUtf16(text))
        return std::nullopt;
    return text;
}

// Qt's UTF-8 decoder is the judge of valid UTF-8; a mark after the one the
// file starts with is a character of the text.
std::optional<std::u16string> utf8(std::string_view bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text.toStdU16String();
}

std::optional<std::u16string> cp1250(std::string_view bytes)
{
    std::u16string text;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value == 0x81 || value == 0x83 || value == 0x88 || value == 0x90 || value == 0x98)
            return std::nullopt;
        text.push_back(quilmo::cp1250ToUnicode(value));
    }
    return text;
}

std::optional<std::u16string> expectedText(std::string_view bytes)
{
    std::optional<std::u16string> text;
    if (bytes.starts_with("\xFF\xFE"))
        text = utf16(bytes.substr(2), false);
    else if (bytes.starts_with("\xFE\xFF"))
        text = utf16(bytes.substr(2), true);
    else if (bytes.starts_with("\xEF\xBB\xBF"))
        text = utf8(bytes.substr(3));
    else if (!(text = utf8(bytes)))
        text = cp1250(bytes);
    if (text) {
        for (const char16_t character : *text) {
            if (!isTextCharacter(character))
                return std::nullopt;
        }
    }
    return text;
}

// Just below, at or just above the size, or far from it either way.
qint64 readLimit(std::string_view bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    switch (bytes.empty() ? 0 : static_cast<unsigned char>(bytes.back()) % 6) {
    case 0:
        return size - 1;
    case 1:
        return size;
    case 2:
        return size + 1;
    case 3:
        return 0;
    case 4:
        return -1;
    default:
        return std::numeric_limits<qint64>::max();
    }
}

void checkFileRead(std::string_view bytes)
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("file.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        fail("cannot write the scratch file");
    file.close();

    const qint64 limit = readLimit(bytes);
    const std::optional<QByteArray> read = quilmo::platform::readRegularFile(path, limit);
    if (static_cast<qint64>(bytes.size()) > limit) {
        if (read)
            fail("a file over the limit is read");
    } else if (!read) {
        fail("a file within the limit is refused");
    } else if (std::string_view(read->constData(), static_cast<std::size_t>(read->size())) != bytes) {
        fail("the bytes read differ from the file's");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkFileRead(bytes);

    const std::optional<std::u16string> text = quilmo::decodeTextFile(bytes);
    if (text && !isValidUtf16(*text))
        fail("the decoded text breaks a surrogate pair");
    const std::optional<std::u16string> expected = expectedText(bytes);
    if (text && !expected)
        fail("the decoder accepts a file that is not text");
    if (!text && expected)
        fail("the decoder refuses a text file");
    if (text != expected)
        fail("the decoder reads the text differently");
    return 0;
}
