// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

namespace quilmo_convert {

// Reports on standard error that something failed with a file, shown as
// messages show it (quoted as the shell reads it back, or "standard
// output"). What standard output holds so far goes out first, so that the
// lines of both stand in the order they happened on a terminal.
inline void reportFailure(const std::string& shownName, const std::string& what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "quilmo-convert: %s: %s\n", shownName.c_str(), what.c_str());
}

} // namespace quilmo_convert
