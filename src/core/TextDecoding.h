// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Turns the bytes of a text file into text, guessing the encoding the way
// Slovak and Czech files come: UTF-16 when a byte-order mark says so, UTF-8
// when the bytes are valid UTF-8 (a leading mark dropped), else Windows code
// page 1250, the encoding of older files.
namespace quilmo {

// The text, or nothing when the bytes are not text: a NUL or another control
// character that text files do not hold (anything below U+0020 but tab, line
// feed, vertical tab, form feed, carriage return, escape and the DOS end of
// file mark), a byte code page 1250 leaves undefined, or UTF-16 cut short or
// with a broken surrogate pair.
std::optional<std::u16string> decodeTextFile(std::string_view bytes);

} // namespace quilmo
