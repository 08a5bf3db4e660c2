// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 46 default pairs: Slovak and Czech accented letters (and ö, ő, ü), small
// and capital, to their base letters. Code page 1250 bytes; default pair i is
// (DefaultFind[i], DefaultReplaceWith[i]).
namespace quilmo {

inline constexpr int kDefaultPairCount = 46;

extern const unsigned char DefaultFind[kDefaultPairCount];
extern const unsigned char DefaultReplaceWith[kDefaultPairCount];

} // namespace quilmo
