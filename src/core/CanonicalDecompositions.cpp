// SPDX-License-Identifier: GPL-3.0-or-later
#include "CanonicalDecompositions.h"

namespace quilmo {

// Generated from the Unicode Character Database; regenerate with
// python3 tests/core/check_decompositions.py --print.
// clang-format off
const std::array<CanonicalDecomposition, 76> kCp1250Decompositions = {{
    {0x00C1, u'A', 0x0301}, // latin capital letter a with acute
    {0x00C2, u'A', 0x0302}, // latin capital letter a with circumflex
    {0x00C4, u'A', 0x0308}, // latin capital letter a with diaeresis
    {0x00C7, u'C', 0x0327}, // latin capital letter c with cedilla
    {0x00C9, u'E', 0x0301}, // latin capital letter e with acute
    {0x00CB, u'E', 0x0308}, // latin capital letter e with diaeresis
    {0x00CD, u'I', 0x0301}, // latin capital letter i with acute
    {0x00CE, u'I', 0x0302}, // latin capital letter i with circumflex
    {0x00D3, u'O', 0x0301}, // latin capital letter o with acute
    {0x00D4, u'O', 0x0302}, // latin capital letter o with circumflex
    {0x00D6, u'O', 0x0308}, // latin capital letter o with diaeresis
    {0x00DA, u'U', 0x0301}, // latin capital letter u with acute
    {0x00DC, u'U', 0x0308}, // latin capital letter u with diaeresis
    {0x00DD, u'Y', 0x0301}, // latin capital letter y with acute
    {0x00E1, u'a', 0x0301}, // latin small letter a with acute
    {0x00E2, u'a', 0x0302}, // latin small letter a with circumflex
    {0x00E4, u'a', 0x0308}, // latin small letter a with diaeresis
    {0x00E7, u'c', 0x0327}, // latin small letter c with cedilla
    {0x00E9, u'e', 0x0301}, // latin small letter e with acute
    {0x00EB, u'e', 0x0308}, // latin small letter e with diaeresis
    {0x00ED, u'i', 0x0301}, // latin small letter i with acute
    {0x00EE, u'i', 0x0302}, // latin small letter i with circumflex
    {0x00F3, u'o', 0x0301}, // latin small letter o with acute
    {0x00F4, u'o', 0x0302}, // latin small letter o with circumflex
    {0x00F6, u'o', 0x0308}, // latin small letter o with diaeresis
    {0x00FA, u'u', 0x0301}, // latin small letter u with acute
    {0x00FC, u'u', 0x0308}, // latin small letter u with diaeresis
    {0x00FD, u'y', 0x0301}, // latin small letter y with acute
    {0x0102, u'A', 0x0306}, // latin capital letter a with breve
    {0x0103, u'a', 0x0306}, // latin small letter a with breve
    {0x0104, u'A', 0x0328}, // latin capital letter a with ogonek
    {0x0105, u'a', 0x0328}, // latin small letter a with ogonek
    {0x0106, u'C', 0x0301}, // latin capital letter c with acute
    {0x0107, u'c', 0x0301}, // latin small letter c with acute
    {0x010C, u'C', 0x030C}, // latin capital letter c with caron
    {0x010D, u'c', 0x030C}, // latin small letter c with caron
    {0x010E, u'D', 0x030C}, // latin capital letter d with caron
    {0x010F, u'd', 0x030C}, // latin small letter d with caron
    {0x0118, u'E', 0x0328}, // latin capital letter e with ogonek
    {0x0119, u'e', 0x0328}, // latin small letter e with ogonek
    {0x011A, u'E', 0x030C}, // latin capital letter e with caron
    {0x011B, u'e', 0x030C}, // latin small letter e with caron
    {0x0139, u'L', 0x0301}, // latin capital letter l with acute
    {0x013A, u'l', 0x0301}, // latin small letter l with acute
    {0x013D, u'L', 0x030C}, // latin capital letter l with caron
    {0x013E, u'l', 0x030C}, // latin small letter l with caron
    {0x0143, u'N', 0x0301}, // latin capital letter n with acute
    {0x0144, u'n', 0x0301}, // latin small letter n with acute
    {0x0147, u'N', 0x030C}, // latin capital letter n with caron
    {0x0148, u'n', 0x030C}, // latin small letter n with caron
    {0x0150, u'O', 0x030B}, // latin capital letter o with double acute
    {0x0151, u'o', 0x030B}, // latin small letter o with double acute
    {0x0154, u'R', 0x0301}, // latin capital letter r with acute
    {0x0155, u'r', 0x0301}, // latin small letter r with acute
    {0x0158, u'R', 0x030C}, // latin capital letter r with caron
    {0x0159, u'r', 0x030C}, // latin small letter r with caron
    {0x015A, u'S', 0x0301}, // latin capital letter s with acute
    {0x015B, u's', 0x0301}, // latin small letter s with acute
    {0x015E, u'S', 0x0327}, // latin capital letter s with cedilla
    {0x015F, u's', 0x0327}, // latin small letter s with cedilla
    {0x0160, u'S', 0x030C}, // latin capital letter s with caron
    {0x0161, u's', 0x030C}, // latin small letter s with caron
    {0x0162, u'T', 0x0327}, // latin capital letter t with cedilla
    {0x0163, u't', 0x0327}, // latin small letter t with cedilla
    {0x0164, u'T', 0x030C}, // latin capital letter t with caron
    {0x0165, u't', 0x030C}, // latin small letter t with caron
    {0x016E, u'U', 0x030A}, // latin capital letter u with ring above
    {0x016F, u'u', 0x030A}, // latin small letter u with ring above
    {0x0170, u'U', 0x030B}, // latin capital letter u with double acute
    {0x0171, u'u', 0x030B}, // latin small letter u with double acute
    {0x0179, u'Z', 0x0301}, // latin capital letter z with acute
    {0x017A, u'z', 0x0301}, // latin small letter z with acute
    {0x017B, u'Z', 0x0307}, // latin capital letter z with dot above
    {0x017C, u'z', 0x0307}, // latin small letter z with dot above
    {0x017D, u'Z', 0x030C}, // latin capital letter z with caron
    {0x017E, u'z', 0x030C}, // latin small letter z with caron
}};
// clang-format on

} // namespace quilmo
