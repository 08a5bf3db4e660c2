// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace quilmo {

// Raised when the pair table is asked for a negative length; what() is the
// platform's text "Range check error".
class RangeError : public std::range_error
{
public:
    RangeError() : std::range_error("Range check error") {}
};

} // namespace quilmo
