// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// Windows code page 1250, the single-byte code page of the settings file and
// of the pair table. The five bytes the code page leaves undefined (0x81, 0x83,
// 0x88, 0x90, 0x98) decode to the C1 control of the same value, so decoding is
// a bijection between the 256 bytes and 256 distinct characters, all in the
// Basic Multilingual Plane.
namespace quilmo {

char16_t cp1250ToUnicode(unsigned char byte);

// The byte that decodes to the character, or nothing when the code page has none.
std::optional<unsigned char> unicodeToCp1250(char32_t character);

} // namespace quilmo
