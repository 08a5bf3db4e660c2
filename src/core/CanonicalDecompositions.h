// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace quilmo {

// A letter and its canonical decomposition (Unicode NFD): a base letter and
// one combining mark.
struct CanonicalDecomposition
{
    char16_t composed;
    char16_t base;
    char16_t mark;
};

// Every code page 1250 character whose canonical decomposition is not the
// character itself: the only characters a pair table can map that decomposed
// text spells with more than one character. Each is an ASCII letter followed
// by one mark from U+0300 to U+033F. Sorted by the composed character.
// Checked against a real normaliser by tests/core/check_decompositions.py.
extern const std::array<CanonicalDecomposition, 76> kCp1250Decompositions;

} // namespace quilmo
